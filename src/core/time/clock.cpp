/*
 * Supplies two process-wide clocks behind the same interface, each a function-local static built
 * at its first use, and reduces a clock's reading to whole Unix seconds.
 */
#include "core/time/clock.h"

namespace quorvella::time {
namespace {

class SystemClock final : public Clock {
public:
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};

class MonotonicClock final : public Clock {
public:
  std::chrono::system_clock::time_point now() const override {
    return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::steady_clock::now() -
                                                                                    steady_start_);
  }

private:
  // Both readings are taken together at the first call of monotonic_clock(); now() adds the steady
  // time passed since then to the first, so later changes of the wall clock have no effect.
  const std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
  const std::chrono::steady_clock::time_point steady_start_ = std::chrono::steady_clock::now();
};

} // namespace

const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

const Clock& monotonic_clock() {
  static const MonotonicClock clock;
  return clock;
}

std::int64_t unix_now_secs(const Clock& clock) {
  // system_clock counts from the Unix epoch (guaranteed since C++20).
  return std::chrono::floor<std::chrono::seconds>(clock.now().time_since_epoch()).count();
}

} // namespace quorvella::time
