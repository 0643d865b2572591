#include "core/time/clock.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

namespace quorvella::time {
namespace {

using namespace std::chrono_literals;
using quorvella::testing::FixedClock;
using std::chrono::system_clock;

TEST(UnixNowSecs, DropsTheFractionOfASecond) {
  struct Case {
    const char* name;
    system_clock::duration since_epoch;
    std::int64_t secs;
  };
  const Case cases[] = {
      {"epoch", 0s, 0},
      {"whole second", 1'700'000'000s, 1'700'000'000},
      {"just before the next second is not rounded up", 1'700'000'000s + 999ms, 1'700'000'000},
      {"seconds, not milliseconds", 5s + 1ms, 5},
      {"before the epoch floors to the past", -1ms, -1},
  };
  for (const auto& c : cases) {
    FixedClock clock{system_clock::time_point(c.since_epoch)};
    EXPECT_EQ(unix_now_secs(clock), c.secs) << c.name;
  }
}

TEST(UnixNowSecs, FollowsTheClockItIsGiven) {
  auto clock = FixedClock::at_unix_secs(100);
  EXPECT_EQ(unix_now_secs(clock), 100);
  clock.advance(400ms);
  EXPECT_EQ(unix_now_secs(clock), 100); // same second, same value
  clock.advance(600ms);
  EXPECT_EQ(unix_now_secs(clock), 101);
  clock.set_unix_secs(7);
  EXPECT_EQ(unix_now_secs(clock), 7);
}

TEST(UnixNowSecs, SystemClockIsTheWallClock) {
  const auto before = std::chrono::floor<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
  const auto now = unix_now_secs(time::system_clock());
  const auto after = std::chrono::floor<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

} // namespace
} // namespace quorvella::time
