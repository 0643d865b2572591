/*
 * Checks a slot's conditional replacement, the set of alerted ids, and what exit_app does about a
 * save in progress. The exit tests park a save on a second thread at the gate of the file system,
 * call exit_app with a time limit, and open the gate during the wait or after it. The headless
 * shell records the exit code, so the test process runs on.
 */
#include "core/app/app_exit.h"
#include "core/app/app_state.h"
#include "core/store/credential_key.h"
#include "core/store/store_file.h"
#include "support/fake_platform.h"
#include "support/fixed_clock.h"
#include "support/gated_file_system.h"
#include "support/headless_shell.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <thread>

namespace quorvella::app {
namespace {

using namespace std::chrono_literals;

bool is_required(const std::optional<UpdateWindowPayload>& p) {
  return p && p->mode == UpdateMode::required;
}

TEST(ValueSlot, SetUnlessTestsAndReplacesInOneStep) {
  ValueSlot<std::optional<UpdateWindowPayload>> slot;
  UpdateWindowPayload required;
  required.mode = UpdateMode::required;
  slot.set(required);
  // The predicate judges the value now in the slot, not the new one: a required update blocks the
  // clearing, an optional one lets it through.
  EXPECT_FALSE(slot.set_unless(std::nullopt, &is_required));
  EXPECT_EQ(slot.get(), required);
  UpdateWindowPayload optional_update;
  optional_update.mode = json::Named<UpdateMode>("optional");
  slot.set(optional_update);
  EXPECT_TRUE(slot.set_unless(std::nullopt, &is_required));
  EXPECT_EQ(slot.get(), std::nullopt);
}

TEST(DataSlot, AStationIsEnteredInTheAlertedSetOnce) {
  AppState state("/nowhere/quorvella.json", AppData{}, std::nullopt, {});
  {
    auto data = state.app_data->lock();
    EXPECT_TRUE(data.mark_alerted("s1"));
    EXPECT_FALSE(data.mark_alerted("s1"));
    EXPECT_TRUE(data.mark_alerted("S1")); // ids are compared byte for byte
  }
  EXPECT_EQ(state.app_data->lock().alerted_ids(), (std::set<std::string>{"S1", "s1"}));
}

class AppExit : public ::testing::Test {
protected:
  AppExit() { registry.set(make_app_state(dir.path() / "quorvella.json", AppData{}, std::nullopt, {})); }

  store::StoreContext store() { return {files, platform, clock, credential_keys}; }

  // Starts a save that stands at the closed gate of the file system until `files.open_gate()`.
  std::thread start_blocked_save() {
    // Closed before the thread starts, or the save could pass the gate first.
    files.close_gate();
    std::thread saver([this] {
      // Held until the save returns, so a blocked save also keeps the data lock.
      auto data = registry.get()->app_data->lock();
      saved = data.save(store(), registry.get()->store_path).has_value();
    });
    // Once the save waits at the gate, an exit_app call that follows surely finds it in progress.
    // The caller must open the gate and join the thread, which uses the fixture's members.
    EXPECT_TRUE(files.wait_for_waiter());
    return saver;
  }

  testing::TempDir dir;
  testing::GatedFileSystem files;
  testing::FakePlatform platform;
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(1'800'000'000);
  store::CredentialKeyCache credential_keys;
  testing::HeadlessShell shell;
  StateRegistry registry;
  std::atomic<bool> saved = false;
};

TEST_F(AppExit, EndsAtOnceWhenNoSaveRuns) {
  exit_app(shell, registry, 0, 10s);
  EXPECT_EQ(shell.exit_code, 0);
  // A registry without a state has no save to wait for, and the exit code must still arrive.
  StateRegistry empty;
  testing::HeadlessShell before_setup;
  exit_app(before_setup, empty, 3, 10s);
  EXPECT_EQ(before_setup.exit_code, 3);
}

TEST_F(AppExit, WaitsForTheSaveThatRuns) {
  auto saver = start_blocked_save();
  std::atomic<bool> exited = false;
  // exit_app blocks its caller, so it gets its own thread while this one watches and opens the
  // gate.
  std::thread exiter([&] {
    exit_app(shell, registry, 0, 10s);
    exited = true;
  });
  std::this_thread::sleep_for(20ms); // room for a wrong early exit to show
  EXPECT_FALSE(exited);
  files.open_gate();
  exiter.join();
  saver.join();
  EXPECT_TRUE(saved);
  EXPECT_EQ(shell.exit_code, 0);
}

TEST_F(AppExit, GivesUpOnASaveThatDoesNotEndInTime) {
  auto saver = start_blocked_save();
  // The limit runs out with the gate still closed; opening it afterwards only lets the saver
  // finish and be joined.
  exit_app(shell, registry, 0, 20ms);
  EXPECT_EQ(shell.exit_code, 0);
  EXPECT_FALSE(saved);
  files.open_gate();
  saver.join();
}

TEST_F(AppExit, DoesNotWaitForALockHeldWithoutASave) {
  auto data = registry.get()->app_data->lock(); // a sign-in holding the data lock, say
  exit_app(shell, registry, 0, 10s);
  EXPECT_EQ(shell.exit_code, 0);
}

} // namespace
} // namespace quorvella::app
