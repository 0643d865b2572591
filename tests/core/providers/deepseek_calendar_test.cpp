/*
 * Pins the date text taken as today to a UTC+8 calendar, with fixed clock readings on both sides
 * of day, month and year boundaries.
 */
#include "core/providers/deepseek_calendar.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

namespace quorvella::providers {
namespace {

TEST(DeepSeekCalendar, FollowsUtcPlusEightAcrossBoundaries) {
  struct Case {
    const char* name;
    std::int64_t unix_secs;
    const char* date;
  };
  // Midnight in UTC+8 is 16:00 UTC. For -86400 the shifted time is -57600, which must round down
  // to day -1; rounding toward zero would give 1970-01-01.
  const Case cases[] = {
      {"15:59:59 UTC stays on the day", 1709827199, "2024-03-07"}, // 2024-03-07T15:59:59Z
      {"16:00:00 UTC is the next day", 1709827200, "2024-03-08"},
      {"month end rolls into the next month", 1711900800, "2024-04-01"}, // 2024-03-31T16:00:00Z
      {"year end rolls into the next year", 1735660800, "2025-01-01"},   // 2024-12-31T16:00:00Z
      {"leap day", 1709136000, "2024-02-29"},                            // 2024-02-28T16:00:00Z
      {"before the epoch", -86400, "1969-12-31"},
  };
  for (const auto& c : cases) {
    const auto clock = testing::FixedClock::at_unix_secs(c.unix_secs);
    EXPECT_EQ(deepseek_date_text(deepseek_today(clock)), c.date) << c.name;
  }
}

} // namespace
} // namespace quorvella::providers
