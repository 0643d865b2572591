/*
 * Blocks the calling thread for the requested time, through one stateless object built on first
 * use and shared by all callers.
 */
#include "core/runtime/sleeper.h"

#include <thread>

namespace quorvella::runtime {
namespace {

class RealSleeper final : public Sleeper {
public:
  void sleep_for(std::chrono::milliseconds duration) const override { std::this_thread::sleep_for(duration); }
};

} // namespace

const Sleeper& real_sleeper() {
  static const RealSleeper sleeper;
  return sleeper;
}

} // namespace quorvella::runtime
