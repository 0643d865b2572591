#include "shell/main_thread_waits.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace quorvella::shell {
namespace {

using Result = std::expected<bool, std::string>;
using Give = std::function<void(Result)>;
using Status = std::expected<void, std::string>;

Result failed(const char* why) {
  return std::unexpected(std::string(why));
}

TEST(MainThreadWaits, EachWaitEndsOnceWithTheResultOrTheFailureToHandItOver) {
  MainThreadWaits waits("loop ended");
  // The result given from another thread; a second one changes nothing.
  const Result from_thread = waits.wait<bool>([](Give give) {
    std::thread([give] {
      give(true);
      give(false);
    }).detach();
    return Status{};
  });
  EXPECT_EQ(from_thread, Result(true));
  const Result work_failed = waits.wait<bool>([](Give give) {
    give(failed("window w not found"));
    return Status{};
  });
  EXPECT_EQ(work_failed, failed("window w not found"));
  const Result not_posted = waits.wait<bool>([](Give) { return Status(std::unexpected("not posted")); });
  EXPECT_EQ(not_posted, failed("not posted"));
}

TEST(MainThreadWaits, TheLoopsEndEndsTheOpenWaitsAndEveryLaterOne) {
  MainThreadWaits waits("loop ended");
  // A dialog still open at the loop's end: its answer never comes, and the work holding it may be destroyed.
  std::promise<void> started;
  Give kept;
  Result seen = true;
  std::thread waiter([&] {
    seen = waits.wait<bool>([&](Give give) {
      kept = std::move(give);
      started.set_value();
      return Status{};
    });
  });
  started.get_future().wait();
  waits.end();
  waiter.join();
  EXPECT_EQ(seen, failed("loop ended"));
  kept(true); // a late answer is ignored
  kept = nullptr;

  bool handed_over = false;
  const Result late = waits.wait<bool>([&](Give) {
    handed_over = true;
    return Status{};
  });
  EXPECT_EQ(late, failed("loop ended"));
  EXPECT_FALSE(handed_over);
}

} // namespace
} // namespace quorvella::shell
