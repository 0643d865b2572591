#include "core/net/retry_after.h"

#include "core/text/unicode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace quorvella::net {
namespace {

using std::chrono::system_clock;

std::optional<unsigned> month_number(const char* name) {
  static constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto it = std::ranges::find(months, std::string_view(name));
  if (it == months.end())
    return std::nullopt;
  return static_cast<unsigned>(it - months.begin()) + 1;
}

std::optional<std::chrono::sys_seconds> utc_time(int year, const char* month, int day, int hour, int minute,
                                                 int second) {
  const auto m = month_number(month);
  if (!m || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(*m),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok())
    return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

// The three forms an HTTP date takes; month names in English whatever the machine's language. In seconds: a
// year up to 9999 fits them, where the system clock's finer ticks end in 2262.
std::optional<std::chrono::sys_seconds> http_date(const std::string& s) {
  char weekday[16] = {};
  char month[4] = {};
  int day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
  const auto whole = [&](int n, int expected) { return n == expected && static_cast<std::size_t>(used) == s.size(); };
  // Sun, 06 Nov 1994 08:49:37 GMT
  if (whole(std::sscanf(s.c_str(), "%3[A-Za-z], %2d %3[A-Za-z] %4d %2d:%2d:%2d GMT%n", weekday, &day, month, &year,
                        &hour, &minute, &second, &used),
            7))
    return utc_time(year, month, day, hour, minute, second);
  // Sunday, 06-Nov-94 08:49:37 GMT: a two-digit year is taken in the century that puts it nearest the past.
  used = 0;
  if (whole(std::sscanf(s.c_str(), "%9[A-Za-z], %2d-%3[A-Za-z]-%2d %2d:%2d:%2d GMT%n", weekday, &day, month, &year,
                        &hour, &minute, &second, &used),
            7))
    return utc_time(year < 70 ? 2000 + year : 1900 + year, month, day, hour, minute, second);
  // Sun Nov  6 08:49:37 1994
  used = 0;
  if (whole(std::sscanf(s.c_str(), "%3[A-Za-z] %3[A-Za-z] %2d %2d:%2d:%2d %4d%n", weekday, month, &day, &hour, &minute,
                        &second, &year, &used),
            7))
    return utc_time(year, month, day, hour, minute, second);
  return std::nullopt;
}

} // namespace

std::optional<system_clock::time_point> retry_after_until(std::string_view value, system_clock::time_point now) {
  const std::string_view v = text::trim(value);
  if (v.empty())
    return std::nullopt;
  std::optional<system_clock::time_point> until;
  if (std::ranges::all_of(v, [](char c) { return c >= '0' && c <= '9'; })) {
    // Past an hour the digits no longer matter, and reading them all could overflow.
    const std::string_view digits = v.substr(std::min(v.find_first_not_of('0'), v.size()));
    const std::uint64_t seconds =
        digits.size() > 6 ? longest_retry_after.count() : std::stoull(std::string(digits.empty() ? "0" : digits));
    until = now + std::chrono::seconds(std::min<std::uint64_t>(seconds, longest_retry_after.count()));
  } else if (const auto date = http_date(std::string(v))) {
    // Capped while still in seconds, so a date past the clock's range holds the longest time.
    const auto cap = std::chrono::floor<std::chrono::seconds>(now) + longest_retry_after;
    until = *date >= cap ? now + longest_retry_after : system_clock::time_point(*date);
  }
  if (!until || *until <= now)
    return std::nullopt;
  return std::min(*until, now + longest_retry_after);
}

} // namespace quorvella::net
