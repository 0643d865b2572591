/*
 * Turns Unix seconds into a calendar date eight hours ahead of UTC and formats such a date.
 */
#include "core/time/utc8.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace quorvella::time {

CivilDate utc8_date(std::int64_t unix_secs) {
  constexpr std::int64_t first = -62'135'596'800; // 0001-01-01T00:00:00
  constexpr std::int64_t last = 253'402'300'799;  // 9999-12-31T23:59:59
  // Clamping before the offset is added keeps extreme inputs from overflowing. 57,600 becomes
  // 86,400, which is 1970-01-02.
  const std::int64_t local =
      std::clamp(unix_secs, first - utc8_offset_secs, last - utc8_offset_secs) + utc8_offset_secs;
  using namespace std::chrono;
  const year_month_day ymd{floor<days>(sys_seconds(seconds(local)))};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

std::string date_text(const CivilDate& date) {
  char buf[16];
  // A date from utc8_date takes ten characters and the terminator, which fits the buffer.
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", date.year, date.month, date.day);
  return buf;
}

} // namespace quorvella::time
