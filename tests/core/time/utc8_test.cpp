#include "core/time/utc8.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace quorvella::time {
namespace {

TEST(Utc8Date, DayTurnsAtSixteenHundredUtc) {
  struct Case {
    std::int64_t unix_secs;
    std::string date;
  };
  const Case cases[] = {
      {1'740'844'799, "2025-03-01"}, // 2025-03-01 15:59:59 UTC = 23:59:59 in UTC+8
      {1'740'844'800, "2025-03-02"}, // 16:00:00 UTC = midnight in UTC+8
      {1'709'137'800, "2024-02-29"}, // 2024-02-28 16:30 UTC, a leap day in UTC+8
      {1'735'660'800, "2025-01-01"}, // 2024-12-31 16:00 UTC: new year in UTC+8
      {0, "1970-01-01"},             // 08:00 in UTC+8
      {-28'801, "1969-12-31"},       // one second before midnight in UTC+8
      {-28'800, "1970-01-01"},
      {INT64_MIN, "0001-01-01"}, // far ends keep a four-digit year
      {INT64_MAX, "9999-12-31"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(date_text(utc8_date(c.unix_secs)), c.date) << c.unix_secs;
}

TEST(Utc8Date, IgnoresTheMachineTimeZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old != nullptr ? old : "";
  for (const char* zone : {"America/Los_Angeles", "Pacific/Kiritimati", "UTC"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    EXPECT_EQ(date_text(utc8_date(1'740'844'800)), "2025-03-02") << zone;
  }
  if (old != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

} // namespace
} // namespace quorvella::time
