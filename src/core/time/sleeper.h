#pragma once
// The program's monotonic time and its waits. A task that waits for a point in time or for a while takes a
// Sleeper, so tests move time instead of waiting for it.
#include <chrono>

namespace quorvella::time {

class Sleeper {
public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Sleeper() = default;
  virtual TimePoint now() const = 0;
  // Returns at once when `t` has passed.
  virtual void sleep_until(TimePoint t) = 0;
  virtual void sleep_for(std::chrono::milliseconds d) = 0;
};

// The steady clock of the system and real sleeps; one shared instance for the whole process.
Sleeper& system_sleeper();

} // namespace quorvella::time
