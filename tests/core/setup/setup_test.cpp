/*
 * Runs setup_app against fakes and a real folder on disk, then looks at what it left behind: the
 * shell's journal, the registered state, the store file and the error stream. A test prepares the
 * disk before it calls run(), because the setup reads the store at that point. The refresh loop
 * and the start-up checks go on as tasks after run() has returned, so their tests poll with a
 * limit before they look. The parameterised tests feed in histories at and just past the limits
 * and compare the file before and after.
 */
#include "core/setup/setup.h"
#include "core/store/store_file.h"
#include "core/store/store_paths.h"
#include "platform/platform_factory.h"
#include "support/fake_platform.h"
#include "support/fake_service.h"
#include "support/fixed_clock.h"
#include "support/locked_shell.h"
#include "support/recording_sleeper.h"
#include "support/scripted_provider.h"
#include "support/store_document.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace quorvella::setup {
namespace {

using Journal = std::vector<std::string>;

constexpr std::int64_t now = 1'800'000'000;

// Binary mode keeps the bytes unchanged for the before-and-after comparisons. A file that cannot
// be opened reads as an empty string.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SetupApp : public ::testing::Test {
protected:
  // This sets the path without making the folder. write_store makes it, so a test that does not
  // call write_store starts with no data folder at all.
  SetupApp() { platform.set_app_data_dir(dir.path() / "data"); }

  store::StoreContext store() { return services::store_context(services); }
  std::filesystem::path store_path() const { return dir.path() / "data" / "quorvella.json"; }

  // Saves through the store's own code, so the file has the form the setup expects to load. The
  // session is a fresh one and ends with the helper; the setup under test does not see it.
  void write_store(const AppData& data) {
    std::filesystem::create_directories(dir.path() / "data");
    store::StoreSession session;
    ASSERT_TRUE(store::save_app_data(store(), store_path(), data, session));
  }

  // Without a service no start-up checks start.
  app::Status run(const cloud::ServiceContext* service = nullptr) {
    SetupContext context(services, stations, err);
    context.service = service;
    return setup_app(context);
  }

  // The services bundle refers to the fakes declared above it and so has to stay last: members are
  // destroyed in reverse order, and the bundle must go before the clock, sleeper, shell and
  // registry that its tasks use.
  testing::TempDir dir;
  testing::FakePlatform platform;
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(now);
  // The refresh loop calls the shell from its own task while the setup goes on.
  testing::LockedShell shell;
  app::StateRegistry registry;
  std::ostringstream err;
  testing::ScriptedProvider stations;
  // The loop's first pause ends its task, so the runtime's end does not wait for it.
  testing::RecordingSleeper sleeper{1};
  std::ostringstream task_err;
  services::Services services{{.clock = clock,
                               .sleeper = sleeper,
                               .task_err = task_err,
                               .files = platform::real_file_system(),
                               .platform = platform,
                               .shell = shell,
                               .registry = registry}};
};

// No store is written first, so the expected journal is what the default settings lead to: both
// windows on top, the widget shown, start at login on. The tray comes last in the order.
TEST_F(SetupApp, AppliesTheSettingsRegistersTheStateAndBuildsTheTrayLast) {
  ASSERT_TRUE(run());
  EXPECT_EQ(shell.journal(), (Journal{"on-top main true", "show widget", "on-top widget true", "tray menu-bar"}));
  const auto tray = shell.tray();
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->icon_file, "icons/tray-windows.png");
  ASSERT_EQ(tray->items.size(), 2u);
  EXPECT_EQ(tray->items[0].text, "打开主界面");
  EXPECT_EQ(tray->items[1].text, "退出");
  EXPECT_TRUE(*platform.start_at_login_enabled());
  auto state = registry.get();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->store_path, store_path());
  EXPECT_FALSE(state->persistence_notice.get());
  EXPECT_TRUE(state->app_data->lock().alerted_ids().empty());
}

TEST_F(SetupApp, StartsTheRefreshLoop) {
  AppData data = default_app_data();
  Station station = testing::sample_station("s1");
  station.enabled = true;
  data.stations = {station};
  write_store(data);
  ASSERT_TRUE(run());
  // The loop pauses after its fetch, so a recorded sleep means the fetch and its snapshot are
  // there to check. The limit of 10'000 looks at 1 ms gives the task about ten seconds before the
  // expectations fail instead of hanging.
  for (int i = 0; i < 10'000 && sleeper.sleeps().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(stations.calls(), (Journal{"fetch s1"}));
  EXPECT_EQ(sleeper.sleeps(), (std::vector<std::chrono::milliseconds>{std::chrono::seconds(180)}));
  EXPECT_EQ(registry.get()->app_data->lock()->snapshots.size(), 1u);
}

TEST_F(SetupApp, StartsTheStartUpChecksAsItsOwnTask) {
  testing::FakeService service;
  const cloud::ServiceContext context = service.context(platform);
  ASSERT_TRUE(run(&context));
  // run() may return before the task has sent its request, hence the wait. Exactly one request is
  // expected, and its query carries the identifier the fake platform reports.
  for (int i = 0; i < 10'000 && service.requests_to(testing::FakeService::version_path).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto asked = service.requests_to(testing::FakeService::version_path);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].target,
            "/public/version?clientVersion=0.3.24&source=windows&machineUuid=" + *platform.machine_id());
}

// With the widget off the main window takes its place on screen. The whole journal is compared, so
// an extra entry, such as an event for the shown window, would fail the test.
TEST_F(SetupApp, ShowsAndFocusesMainWithoutTheShownEventWhenTheWidgetIsOff) {
  AppData data = default_app_data();
  data.settings.widgetEnabled = false;
  data.settings.alwaysOnTop = false;
  write_store(data);
  ASSERT_TRUE(run());
  EXPECT_EQ(shell.journal(), (Journal{"on-top main false", "hide widget", "show main", "focus main", "tray menu-bar"}));
}

// An empty kept list means the store must stay untouched, so a case in which every point is
// dropped cannot be written in this form.
struct HistoryCase {
  const char* name;
  std::vector<BalanceHistoryPoint> stored;
  std::vector<BalanceHistoryPoint> kept; // empty: all that was stored
};

std::vector<BalanceHistoryPoint> joined(std::vector<BalanceHistoryPoint> points,
                                        const std::vector<BalanceHistoryPoint>& more) {
  points.insert(points.end(), more.begin(), more.end());
  return points;
}

// One point a second from now - 3'000 to now - 1, oldest first: exactly 3'000 points for s1, which
// is still within the cap.
std::vector<BalanceHistoryPoint> at_the_cap() {
  std::vector<BalanceHistoryPoint> points;
  for (int i = 0; i < 3'000; ++i)
    points.push_back({"s1", "USD", static_cast<double>(i), now - 3'000 + i});
  return points;
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const HistoryCase& c, std::ostream* out) {
  *out << c.name;
}

class SetupHistory : public SetupApp, public ::testing::WithParamInterface<HistoryCase> {};

// Points beyond the history's limits leave the disk at start-up, even when no station is enabled and nothing
// else would ever save; a store within them is not written.
TEST_P(SetupHistory, AStoreBeyondTheLimitsIsRewrittenAndAnIntactOneLeftAlone) {
  const HistoryCase& c = GetParam();
  AppData data = default_app_data();
  data.balanceHistory = c.stored;
  write_store(data);
  const std::string before = read_file(store_path());
  // The file's time is moved an hour back so that a rewrite shows even where the file system keeps
  // coarse times. It is then read again, because the file system may round the value it was given.
  std::filesystem::last_write_time(store_path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto stamp = std::filesystem::last_write_time(store_path());
  ASSERT_TRUE(run());
  const auto kept = c.kept.empty() ? c.stored : c.kept;
  EXPECT_EQ(registry.get()->app_data->lock()->balanceHistory, kept);
  if (c.kept.empty()) {
    EXPECT_EQ(std::filesystem::last_write_time(store_path()), stamp);
    EXPECT_EQ(read_file(store_path()), before);
  } else {
    // Read back without the load's pruning: the dropped points are gone from the file itself.
    auto on_disk = deserialize_app_data(read_file(store_path()));
    ASSERT_TRUE(on_disk) << on_disk.error();
    EXPECT_EQ(on_disk->balanceHistory, kept);
    EXPECT_TRUE(store::read_store_file(store(), store_path()));
    // The rewrite must keep the previous file, byte for byte, as the first backup.
    EXPECT_EQ(read_file(store::backup_path(store_path(), 1)), before);
  }
  EXPECT_EQ(err.str(), "");
}

// Seven days are 604'800 seconds: a point of exactly that age stays and one of 604'801 goes. In
// the cap case s1 has 3'001 points and loses its oldest, the one at now - 3'001, while the point
// of s2 with the same time stays because it does not count towards s1.
INSTANTIATE_TEST_SUITE_P(
    Prune, SetupHistory,
    ::testing::Values(HistoryCase{"OlderThanSevenDays",
                                  {{"s1", "USD", 1.0, now - 604'801}, {"s1", "USD", 2.0, now - 10}},
                                  {{"s1", "USD", 2.0, now - 10}}},
                      HistoryCase{
                          "OneOverTheCapOfAStation",
                          joined({{"s1", "USD", -1.0, now - 3'001}, {"s2", "CNY", 5.0, now - 3'001}}, at_the_cap()),
                          joined({{"s2", "CNY", 5.0, now - 3'001}}, at_the_cap())},
                      HistoryCase{"WithinTheLimits", joined({{"s2", "USD", 1.0, now - 604'800}}, at_the_cap()), {}}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

// The backup is made by hand from the good file before the store is overwritten with broken JSON.
// The opacity of 0.9 marks the restored data, first in memory and then on disk.
TEST_F(SetupApp, AStoreRestoredFromABackupIsReportedKeptAsNoticeAndSaved) {
  AppData data = default_app_data();
  data.settings.opacity = 0.9;
  write_store(data);
  std::filesystem::copy_file(store_path(), store::backup_path(store_path(), 1));
  { std::ofstream(store_path(), std::ios::trunc) << "{ damaged"; }
  ASSERT_TRUE(run());
  auto state = registry.get();
  auto notice = state->persistence_notice.get();
  ASSERT_TRUE(notice);
  EXPECT_EQ(err.str(), notice->message + "\n");
  EXPECT_EQ(state->app_data->lock()->settings.opacity, 0.9);
  // Saved back at once: the store reads again.
  auto reread = store::read_store_file(store(), store_path());
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->settings.opacity, 0.9);
}

// The shell's error text has to come back unchanged. The state is registered before the tray is
// built, so it is still there after the failure.
TEST_F(SetupApp, ATrayFailureFailsTheSetupAfterTheStateIsRegistered) {
  shell.set_fault("tray", "tray icon file icons/tray-windows.png not found");
  auto result = run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "tray icon file icons/tray-windows.png not found");
  EXPECT_TRUE(registry.get());
}

} // namespace
} // namespace quorvella::setup
