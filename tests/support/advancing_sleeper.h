#pragma once
// A sleeper on virtual time: each pause moves a FixedClock forward at once and is logged, so a test follows a
// task's timeline without waiting. A hook runs while the task sleeps, where the test lets the other threads' work
// (the main thread's posted jobs) run.
#include "core/runtime/sleeper.h"
#include "support/fixed_clock.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace quorvella::testing {

class AdvancingSleeper final : public runtime::Sleeper {
public:
  explicit AdvancingSleeper(FixedClock& clock) : clock_(clock) {}

  // Runs as a pause begins and again at its end, at the new time.
  std::function<void()> while_asleep;

  void sleep_for(std::chrono::milliseconds duration) const override {
    {
      std::lock_guard lock(mutex_);
      pauses_.push_back(duration);
    }
    if (while_asleep)
      while_asleep();
    clock_.advance(duration);
    if (while_asleep)
      while_asleep();
  }

  std::vector<std::chrono::milliseconds> pauses() const {
    std::lock_guard lock(mutex_);
    return pauses_;
  }

private:
  FixedClock& clock_;
  mutable std::mutex mutex_;
  mutable std::vector<std::chrono::milliseconds> pauses_;
};

} // namespace quorvella::testing
