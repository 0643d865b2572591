/*
 * Formats a point in time as hours and minutes at a given offset.
 */
#include "core/time/local_time.h"

namespace quorvella::time {
namespace {

std::string two_digits(long value) {
  return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

} // namespace

std::string local_hour_minute(std::chrono::system_clock::time_point at, std::chrono::seconds utc_offset) {
  using namespace std::chrono;
  const auto local = floor<minutes>(at + utc_offset);
  // Flooring to days keeps the remainder from 0 to under 24 hours even before the epoch; 23:30 UTC
  // with an offset of 3600 seconds gives 00:30.
  const hh_mm_ss clock{local - floor<days>(local)};
  return two_digits(clock.hours().count()) + ":" + two_digits(clock.minutes().count());
}

} // namespace quorvella::time
