/*
 * Keeps virtual time as one atomic count of milliseconds, which sleeps move between two runs of
 * the hook.
 */
#include "support/manual_sleeper.h"

namespace quorvella::testing {

// Virtual time starts at an arbitrary point of the steady clock; only differences matter.
ManualSleeper::TimePoint ManualSleeper::now() const {
  return TimePoint{} + std::chrono::hours(1) + std::chrono::milliseconds(ms_.load());
}

void ManualSleeper::sleep_until(TimePoint t) {
  // Takes off the hour that now() adds: a deadline 800ms after construction gives 800.
  const auto target = std::chrono::duration_cast<std::chrono::milliseconds>(t - TimePoint{} - std::chrono::hours(1));
  log("until " + std::to_string(target.count()) + "ms");
  if (while_asleep)
    while_asleep();
  long long current = ms_.load();
  // Moves time forward only: if the hook or another thread has already reached 900, a target of
  // 800 leaves 900. A failed exchange reloads `current`.
  while (current < target.count() && !ms_.compare_exchange_weak(current, target.count())) {
  }
  if (while_asleep)
    while_asleep();
}

void ManualSleeper::sleep_for(std::chrono::milliseconds d) {
  log("for " + std::to_string(d.count()) + "ms");
  if (while_asleep)
    while_asleep();
  // Added to whatever time the hook left: a 400ms sleep whose first hook run advances 100ms ends
  // at least 500ms later.
  ms_ += d.count();
  if (while_asleep)
    while_asleep();
}

long long ManualSleeper::elapsed_ms() const {
  return ms_.load();
}

void ManualSleeper::advance(std::chrono::milliseconds d) {
  ms_ += d.count();
}

std::vector<std::string> ManualSleeper::waits() const {
  std::lock_guard lock(mutex_);
  return waits_;
}

void ManualSleeper::log(std::string entry) {
  std::lock_guard lock(mutex_);
  waits_.push_back(std::move(entry));
}

} // namespace quorvella::testing
