/*
 * Gives the UTC+8 calendar date by shifting the clock eight hours before flooring to whole days,
 * so 17:30 UTC on 31 January is already 1 February.
 */
#include "core/providers/deepseek_calendar.h"

#include <chrono>
#include <cstdio>

namespace quorvella::providers {

DeepSeekDate deepseek_today(const time::Clock& clock) {
  using namespace std::chrono;
  const auto shifted = clock.now() + hours(8);
  const year_month_day ymd{floor<days>(shifted)};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

std::string deepseek_date_text(const DeepSeekDate& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", date.year, date.month, date.day);
  return buf;
}

} // namespace quorvella::providers
