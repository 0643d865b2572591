#pragma once
// A clock that reads whatever the test set; safe to read from other threads while the test moves it.
#include "core/time/clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace quorvella::testing {

class FixedClock final : public time::Clock {
public:
  explicit FixedClock(std::chrono::system_clock::time_point t = {});
  // Starts at the given whole Unix second.
  static FixedClock at_unix_secs(std::int64_t secs);

  std::chrono::system_clock::time_point now() const override;
  void set(std::chrono::system_clock::time_point t);
  void set_unix_secs(std::int64_t secs);
  void advance(std::chrono::system_clock::duration d);

private:
  std::atomic<std::chrono::system_clock::rep> ticks_;
};

} // namespace quorvella::testing
