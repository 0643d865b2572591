#include "core/time/clock.h"

namespace quorvella::time {
namespace {

class SystemClock final : public Clock {
public:
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};

} // namespace

const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

std::int64_t unix_now_secs(const Clock& clock) {
  // system_clock counts from the Unix epoch (guaranteed since C++20).
  return std::chrono::floor<std::chrono::seconds>(clock.now().time_since_epoch()).count();
}

} // namespace quorvella::time
