#pragma once
// DeepSeek's figures follow the calendar of UTC+8, whatever the machine's time zone.
#include "core/time/clock.h"

#include <string>

namespace quorvella::providers {

struct DeepSeekDate {
  int year;
  unsigned month; // 1-12
  unsigned day;   // 1-31
};

DeepSeekDate deepseek_today(const time::Clock& clock);
// "YYYY-MM-DD", zero-padded.
std::string deepseek_date_text(const DeepSeekDate& date);

} // namespace quorvella::providers
