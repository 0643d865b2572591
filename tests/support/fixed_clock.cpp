/*
 * Holds the time as one atomic count of system-clock ticks, so a reading thread gets either the
 * old time or the new one, never a mixture.
 */
#include "support/fixed_clock.h"

namespace quorvella::testing {

using std::chrono::system_clock;

FixedClock::FixedClock(system_clock::time_point t) : ticks_(t.time_since_epoch().count()) {}

FixedClock FixedClock::at_unix_secs(std::int64_t secs) {
  return FixedClock(system_clock::time_point(std::chrono::seconds(secs)));
}

system_clock::time_point FixedClock::now() const {
  return system_clock::time_point(system_clock::duration(ticks_.load()));
}

void FixedClock::set(system_clock::time_point t) {
  ticks_.store(t.time_since_epoch().count());
}

void FixedClock::set_unix_secs(std::int64_t secs) {
  set(system_clock::time_point(std::chrono::seconds(secs)));
}

void FixedClock::advance(system_clock::duration d) {
  // One atomic step, so advances from several threads add up and none is lost.
  ticks_.fetch_add(d.count());
}

} // namespace quorvella::testing
