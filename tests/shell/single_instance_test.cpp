#include "shell/single_instance.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QThread>
#include <future>
#include <gtest/gtest.h>

namespace quorvella::shell {
namespace {

using namespace std::chrono_literals;
using Claim = std::expected<SingleInstance::Role, std::string>;

// A start's claim: the first try at the lock, then the decision.
Claim start_claim(const QString& folder, std::unique_ptr<SingleInstance>& primary,
                  std::function<bool()> on_second_start,
                  std::chrono::milliseconds patience = SingleInstance::default_patience) {
  auto first = SingleInstance::try_lock(folder);
  if (!first)
    return std::unexpected(first.error());
  return SingleInstance::claim(std::move(*first), primary, std::move(on_second_start), patience);
}

// A later start of the program, in a thread of its own; this thread serves the running one meanwhile.
struct LaterStart {
  std::unique_ptr<SingleInstance> instance;
  std::promise<Claim> promise;
  std::future<Claim> claim = promise.get_future();
  std::unique_ptr<QThread> thread;

  LaterStart(const QString& folder, std::chrono::milliseconds patience)
      : thread(QThread::create([this, folder, patience] {
          promise.set_value(start_claim(
              folder, instance, [] { return true; }, patience));
        })) {
    thread->start();
  }
  ~LaterStart() { thread->wait(); }

  // Runs the running one's events until the later start has decided, at most `limit`, and then its claim.
  Claim decided(std::chrono::milliseconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (claim.wait_for(10ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents();
    return claim.get();
  }
};

class SingleInstanceTest : public ::testing::Test {
protected:
  int argc = 1;
  char name[5] = "test";
  char* argv[1] = {name};
  QCoreApplication app{argc, argv};
  testing::TempDir dir;
  QString folder = QString::fromStdString((dir.path() / "data").string());
};

TEST_F(SingleInstanceTest, ALaterStartHandsOverToTheRunningOneThatAnswers) {
  std::unique_ptr<SingleInstance> running;
  int shown = 0;
  ASSERT_EQ(start_claim(folder, running, [&] { return ++shown, true; }), Claim(SingleInstance::Role::primary));

  LaterStart later(folder, 5s);
  EXPECT_EQ(later.decided(), Claim(SingleInstance::Role::handed_over));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(later.instance, nullptr);
}

TEST_F(SingleInstanceTest, ALaterStartRunsInThePlaceOfOneThatIsEnding) {
  std::unique_ptr<SingleInstance> running;
  int asked = 0;
  ASSERT_TRUE(start_claim(folder, running, [&] { return ++asked, false; }));

  // The running one is asked, says nothing (it is ending) and then ends, freeing the lock.
  LaterStart later(folder, 20s);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (asked == 0 && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_GE(asked, 1);
  running.reset();
  EXPECT_EQ(later.decided(), Claim(SingleInstance::Role::primary));
  EXPECT_NE(later.instance, nullptr);
}

TEST_F(SingleInstanceTest, ALaterStartGivesUpOnOneThatHoldsTheLockAndNeverAnswers) {
  std::unique_ptr<SingleInstance> running;
  ASSERT_TRUE(start_claim(folder, running, [] { return true; }));

  // This thread serves no events: the running one takes the request and never answers.
  std::unique_ptr<SingleInstance> later;
  EXPECT_EQ(start_claim(
                folder, later, [] { return true; }, 300ms),
            Claim(std::unexpected(std::string("another instance holds the lock but does not answer"))));
  EXPECT_EQ(later, nullptr);
}

} // namespace
} // namespace quorvella::shell
