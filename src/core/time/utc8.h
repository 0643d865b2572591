#pragma once
// The stations' calendar: UTC+8 without daylight saving, whatever the machine's own time zone.
#include <cstdint>
#include <string>

namespace quorvella::time {

inline constexpr std::int64_t utc8_offset_secs = 28'800;

// The calendar date, in UTC+8, of a Unix time in seconds. Times outside the years 1 to 9999 are
// taken as the nearest end of that range, so the date always has a four-digit year.
struct CivilDate {
  int year;
  unsigned month; // 1-12
  unsigned day;   // 1-31
};
CivilDate utc8_date(std::int64_t unix_secs);

// "%Y-%m-%d": four-digit year, two-digit month and day.
std::string date_text(const CivilDate& date);

} // namespace quorvella::time
