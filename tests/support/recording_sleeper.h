#pragma once
// A sleeper that returns at once and records every pause. After `stop_after` pauses it throws `Stop`, which ends
// a task that would otherwise pause forever (the refresh loop) as an abnormal end.
#include "core/runtime/sleeper.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quorvella::testing {

class RecordingSleeper final : public runtime::Sleeper {
public:
  struct Stop : std::runtime_error {
    Stop() : std::runtime_error("the test's sleeper stopped the task") {}
  };

  explicit RecordingSleeper(std::optional<std::size_t> stop_after = std::nullopt) : stop_after_(stop_after) {}

  void sleep_for(std::chrono::milliseconds duration) const override {
    std::lock_guard lock(mutex_);
    sleeps_.push_back(duration);
    if (stop_after_ && sleeps_.size() >= *stop_after_)
      throw Stop();
  }

  std::vector<std::chrono::milliseconds> sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }

private:
  std::optional<std::size_t> stop_after_;
  mutable std::mutex mutex_;
  mutable std::vector<std::chrono::milliseconds> sleeps_;
};

} // namespace quorvella::testing
