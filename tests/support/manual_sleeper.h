#pragma once
// A Sleeper on virtual time: sleeps move the time forward at once and are logged, so a test follows a task's
// timeline without waiting. Another thread (a fake server's handler) may move the time while the task runs.
#include "core/time/sleeper.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quorvella::testing {

class ManualSleeper final : public time::Sleeper {
public:
  // Runs while a task sleeps, as the sleep begins and again at its new time: where a test lets the other
  // threads (the main thread's posted work) run.
  std::function<void()> while_asleep;

  TimePoint now() const override;
  void sleep_until(TimePoint t) override;
  void sleep_for(std::chrono::milliseconds d) override;

  // Time since construction, in whole milliseconds.
  long long elapsed_ms() const;
  void advance(std::chrono::milliseconds d);
  // "until 800ms" (the point, from construction) or "for 400ms", in order.
  std::vector<std::string> waits() const;

private:
  void log(std::string entry);
  std::atomic<long long> ms_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> waits_;
};

} // namespace quorvella::testing
