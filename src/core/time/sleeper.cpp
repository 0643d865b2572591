/*
 * Implements the waiting interface with the standard steady clock and the calling thread's sleep
 * functions, handing out one function-local static instance built at first use.
 */
#include "core/time/sleeper.h"

#include <thread>

namespace quorvella::time {
namespace {

class SystemSleeper final : public Sleeper {
public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void sleep_until(TimePoint t) override { std::this_thread::sleep_until(t); }
  void sleep_for(std::chrono::milliseconds d) override { std::this_thread::sleep_for(d); }
};

} // namespace

Sleeper& system_sleeper() {
  static SystemSleeper sleeper;
  return sleeper;
}

} // namespace quorvella::time
