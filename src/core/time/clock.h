#pragma once
// The program's single notion of "now". Everything that stamps or compares times takes a Clock, so
// tests can set the time instead of waiting for it.
#include <chrono>
#include <cstdint>

namespace quorvella::time {

class Clock {
public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
};

// The wall clock of the system (UTC); one shared instance for the whole process.
const Clock& system_clock();

// A clock that never jumps: the wall clock's reading at the program's start moved on by the system's
// monotonic time since. For deadlines, which a change of the system time must not shorten or stretch.
const Clock& monotonic_clock();

// Whole seconds since 1970-01-01T00:00:00 UTC; a fraction is dropped, never rounded up (times before
// the epoch floor towards the past).
std::int64_t unix_now_secs(const Clock& clock);

} // namespace quorvella::time
