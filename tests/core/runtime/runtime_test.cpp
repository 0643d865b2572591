/*
 * Checks a runtime that runs named tasks on threads it starts as they are needed and hands back a
 * handle for each. Joining a handle gives the task's value, or a text naming the task if an
 * exception ended it. Tasks reach the tests' locals by reference, so those locals are either
 * declared before the runtime, whose end waits for its tasks, or outlast the tasks because the
 * handles are joined first. Meeting holds threads until enough of them have arrived, which proves
 * that they run at the same time.
 */
#include "core/runtime/runtime.h"
#include "support/fixed_clock.h"
#include "support/recording_sleeper.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quorvella::runtime {
namespace {

using namespace std::chrono_literals;

// Waits until `count` parties have arrived, up to a limit, so a missing thread shows as a failure, not a hang.
class Meeting {
public:
  explicit Meeting(int count) : count_(count) {}
  bool arrive_and_wait() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    all_.notify_all();
    // The condition covers early wake-ups and a last party that finds the count already reached.
    // False means that 10 seconds passed with someone still missing.
    return all_.wait_for(lock, 10s, [this] { return arrived_ >= count_; });
  }

private:
  const int count_;
  int arrived_ = 0;
  std::mutex mutex_;
  std::condition_variable all_;
};

TEST(Runtime, JoinGivesTheTaskValue) {
  Runtime runtime;
  auto number = runtime.spawn("number", [] { return 42; });
  std::atomic<bool> ran = false;
  auto nothing = runtime.spawn("nothing", [&] { ran = true; });
  EXPECT_EQ(number.join(), 42);
  // A task without a result still joins to something that tells success from failure.
  EXPECT_TRUE(nothing.join().has_value());
  EXPECT_TRUE(ran);
}

TEST(Runtime, AnExceptionEndsTheTaskWithATextNamingIt) {
  struct Case {
    const char* name;
    std::function<int()> body;
    std::string text;
  };
  const Case cases[] = {
      {"a std::exception gives its message", []() -> int { throw std::runtime_error("boom"); },
       "task \"refresh s1\" panicked with message \"boom\""},
      {"anything else gives no message", []() -> int { throw 7; }, "task \"refresh s1\" panicked"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    {
      // The inner scope ends the runtime before err is read, so no task can still be writing to
      // it.
      Runtime runtime({.err = &err});
      auto result = runtime.spawn("refresh s1", c.body).join();
      ASSERT_FALSE(result.has_value()) << c.name;
      EXPECT_EQ(result.error(), c.text) << c.name;
    }
    EXPECT_EQ(err.str(), c.text + "\n") << c.name << ": the abnormal end is also written to standard error";
  }
}

TEST(Runtime, TasksThatWaitForEachOtherAllRun) {
  // Every task waits until all have started: a pool with any fixed number of threads below 24 would stall here.
  constexpr int kTasks = 24;
  Runtime runtime;
  Meeting meeting(kTasks);
  std::vector<TaskHandle<bool>> handles;
  for (int i = 0; i < kTasks; ++i)
    handles.push_back(runtime.spawn("wait " + std::to_string(i), [&] { return meeting.arrive_and_wait(); }));
  for (auto& h : handles)
    EXPECT_EQ(h.join(), true);
}

TEST(Runtime, ATaskCanStartAndJoinTasksOfItsOwn) {
  Runtime runtime;
  auto outer = runtime.spawn("outer", [&runtime] {
    std::vector<TaskHandle<int>> inner;
    for (int i = 0; i < 5; ++i)
      inner.push_back(runtime.spawn("inner", [i] { return i * i; }));
    int sum = 0;
    // A failed inner task would pull the sum below zero, since the squares add up to 30 at most
    // and the failure takes off 100.
    for (auto& h : inner)
      sum += h.join().value_or(-100);
    return sum;
  });
  EXPECT_EQ(outer.join(), 0 + 1 + 4 + 9 + 16);
}

TEST(Runtime, ADroppedHandleLeavesTheTaskRunning) {
  // Both sides have to arrive, so the task is known to have begun, but it need not have finished
  // when the scope ends.
  Meeting started(2);
  std::atomic<bool> finished = false;
  {
    Runtime runtime;
    (void)runtime.spawn("dropped", [&] {
      started.arrive_and_wait();
      finished = true;
    });
    ASSERT_TRUE(started.arrive_and_wait());
  } // the runtime's end waits for the dropped task too
  EXPECT_TRUE(finished);
}

TEST(Runtime, IdleThreadsEnd) {
  Runtime runtime({.idle_timeout = 1ms});
  std::vector<TaskHandle<int>> handles;
  for (int i = 0; i < 4; ++i)
    handles.push_back(runtime.spawn("short", [i] { return i; }));
  for (auto& h : handles)
    (void)h.join();
  // Threads end some time after the joins, so the count is polled, with up to 2000 waits of 1 ms,
  // instead of read once.
  for (int i = 0; i < 2000 && runtime.thread_count() > 0; ++i)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(runtime.thread_count(), 0u);
  // A pool whose threads all ended still runs the next task.
  EXPECT_EQ(runtime.spawn("again", [] { return 5; }).join(), 5);
}

TEST(Runtime, TasksReachTheInjectedClockAndSleeper) {
  auto clock = testing::FixedClock::at_unix_secs(1'700'000'000);
  testing::RecordingSleeper sleeper;
  Runtime runtime({.clock = &clock, .sleeper = &sleeper});
  auto now = runtime.spawn("pause", [&runtime] {
    runtime.sleep_for(800ms);
    return time::unix_now_secs(runtime.clock());
  });
  // The time is the one fixed above, so the task read the given clock and not the system's.
  EXPECT_EQ(now.join(), 1'700'000'000);
  EXPECT_EQ(sleeper.sleeps(), (std::vector<std::chrono::milliseconds>{800ms}));
}

} // namespace
} // namespace quorvella::runtime
