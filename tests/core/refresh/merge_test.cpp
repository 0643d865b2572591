/*
 * Covers the step that merges a finished refresh into the shared application data: it replaces the
 * snapshot, extends the history, saves the store, announces the changes and hands back an alert if
 * one is due. Each test sets up stored stations, merges a result made by hand, then inspects
 * memory, the file or the journal of events. The station a refresh started from is passed apart
 * from the stored one, because the stored one may have been edited or deleted in between.
 */
#include "core/refresh/merge.h"
#include "engine_fixture.h"

#include <cmath>

namespace quorvella::refresh {
namespace {

using testing::ScriptedProvider;
using Events = std::vector<std::string>;

// False for a failed merge too, so a save error cannot pass as "no alert".
bool no_alert(const std::expected<std::optional<LowBalanceAlert>, std::string>& merged) {
  return merged && !*merged;
}

class Merge : public EngineTest {
protected:
  // Holds the lock on the application data for the whole call and releases it on return. The tests
  // take their own lock before or after a merge, not across it.
  std::expected<std::optional<LowBalanceAlert>, std::string> merge(const Station& started_from, RefreshResult result,
                                                                   bool always_announce = false) {
    auto data = state->app_data->lock();
    return apply_refresh_result(env(), data, state->store_path, started_from, result, always_announce);
  }
};

// A reported name triggers stations-changed even when it equals the stored one. A failed or
// non-finite balance still replaces the snapshot but adds no history point.
TEST_F(Merge, AnnouncesEachMergeInItsOrder) {
  struct Case {
    const char* name;
    std::string status;
    double balance;
    std::optional<std::string> api_name;
    bool always;
    Events events;
    std::size_t history;
  };
  const Case cases[] = {
      {"success", "success", 7, {}, false, {"snapshot-updated s1", "balance-history-updated"}, 1},
      {"reported name, also the same one",
       "success",
       7,
       "name s1",
       false,
       {"stations-changed", "snapshot-updated s1", "balance-history-updated"},
       1},
      {"always announce",
       "success",
       7,
       {},
       true,
       {"stations-changed", "snapshot-updated s1", "balance-history-updated"},
       1},
      {"failed: no history", "failed", 0, {}, false, {"snapshot-updated s1"}, 0},
      {"infinite balance: no history", "success", INFINITY, {}, false, {"snapshot-updated s1"}, 0},
      {"not a number: no history", "success", NAN, {}, false, {"snapshot-updated s1"}, 0},
  };
  for (const auto& c : cases) {
    // The shell outlives the rows, so events of the previous row would otherwise be counted again;
    // use_stations replaces the state itself.
    shell.clear_journal();
    use_stations({make_station("s1")});
    auto snap = ScriptedProvider::success_snapshot("s1", c.balance, kNow);
    snap.status = json::Named<SnapshotStatus>(c.status);
    snap.apiStationName = c.api_name;
    ASSERT_TRUE(merge(make_station("s1"), {make_station("s1"), snap}, c.always)) << c.name;
    EXPECT_EQ(events(), c.events) << c.name;
    auto data = state->app_data->lock();
    EXPECT_EQ(data->balanceHistory.size(), c.history) << c.name;
    ASSERT_EQ(data->snapshots.size(), 1u) << c.name;
  }
}

TEST_F(Merge, ReplacesTheSnapshotAppendsItAndSaves) {
  use_stations({make_station("s1"), make_station("s2")});
  {
    // The inner block ends this lock before merge takes its own.
    auto data = state->app_data->lock();
    data->snapshots = {ScriptedProvider::success_snapshot("s1", 1), ScriptedProvider::success_snapshot("s2", 2)};
  }
  auto fresh = ScriptedProvider::success_snapshot("s1", 9, kNow);
  ASSERT_TRUE(merge(make_station("s1"), {make_station("s1"), fresh}));
  auto on_disk = stored();
  ASSERT_TRUE(on_disk);
  ASSERT_EQ(on_disk->snapshots.size(), 2u);
  // The old s1 entry is removed and the new one goes to the end, so s2 moves up to index 0.
  EXPECT_EQ(on_disk->snapshots[0].stationId, "s2");
  EXPECT_EQ(on_disk->snapshots[1], fresh);
  EXPECT_EQ(on_disk->balanceHistory, (std::vector<BalanceHistoryPoint>{{"s1", "USD", 9, kNow}}));
}

// Each row after the first changes one field of the stored station. Apart from the updatedAt row,
// the timestamp stays at 100, so every one of those fields has to block the write-back by itself.
TEST_F(Merge, WritesCredentialsBackOnlyOverTheUnchangedStation) {
  struct Case {
    const char* name;
    std::function<void(Station&)> edit; // what happened to the stored station meanwhile
    bool written_back;
  };
  const Case cases[] = {
      {"nothing changed", [](Station&) {}, true},
      {"edited (updatedAt)", [](Station& s) { s.updatedAt = 200; }, false},
      {"mode", [](Station& s) { s.authMode = AuthMode::login; }, false},
      {"account", [](Station& s) { s.loginUsername = "other"; }, false},
      {"password", [](Station& s) { s.loginPassword = "new"; }, false},
      {"kind", [](Station& s) { s.stationType = StationType::sub2api; }, false},
      {"address", [](Station& s) { s.baseUrl = "https://moved.example"; }, false},
  };
  for (const auto& c : cases) {
    use_stations({make_station("s1")});
    // The station as it was when the refresh began; the edit below touches the stored one.
    const Station started = make_station("s1");
    c.edit(state->app_data->lock()->stations[0]);
    const Station edited = state->app_data->lock()->stations[0];
    Station signed_in = started;
    signed_in.cookie = "fresh";
    signed_in.newApiUser = "42";
    signed_in.baseUrl = "https://s1.example/console/path";
    auto snap = ScriptedProvider::success_snapshot("s1", 5, kNow);
    snap.apiStationName = "renamed";
    ASSERT_TRUE(merge(started, {signed_in, snap})) << c.name;
    auto data = state->app_data->lock();
    const Station& now = data->stations[0];
    if (c.written_back) {
      EXPECT_EQ(now.cookie, "fresh") << c.name;
      EXPECT_EQ(now.newApiUser, "42") << c.name;
      EXPECT_EQ(now.baseUrl, "https://s1.example") << c.name << ": the origin only";
    } else {
      // The reported name is applied even over an edit. Comparing the whole station shows that
      // cookie, user id and address were left alone.
      Station expected = edited;
      expected.name = "renamed";
      EXPECT_EQ(now, expected) << c.name << ": the edit stands";
    }
    EXPECT_EQ(now.name, "renamed") << c.name;
    EXPECT_EQ(data->snapshots.size(), 1u) << c.name << ": the figures merge all the same";
  }
}

// A missing station is no error: the merge succeeds without an alert. The absent file shows that
// nothing was saved either.
TEST_F(Merge, AStationDeletedMeanwhileLeavesNothingBehind) {
  use_stations({make_station("s2")});
  auto result = merge(make_station("s1"), {make_station("s1"), ScriptedProvider::success_snapshot("s1", 1, kNow)});
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  auto data = state->app_data->lock();
  EXPECT_TRUE(data->snapshots.empty());
  EXPECT_TRUE(data->balanceHistory.empty());
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(std::filesystem::exists(state->store_path));
}

// The ideographic space U+3000 counts as blank as well.
TEST_F(Merge, ABlankReportedNameRenamesNothing) {
  use_stations({make_station("s1")});
  auto snap = ScriptedProvider::success_snapshot("s1", 1, kNow);
  snap.apiStationName = " \u3000";
  ASSERT_TRUE(merge(make_station("s1"), {make_station("s1"), snap}));
  EXPECT_EQ(state->app_data->lock()->stations[0].name, "name s1");
}

TEST_F(Merge, TouchesOnlyTheFirstOfTwoStationsSharingAnId) {
  Station second = make_station("s1");
  second.name = "second";
  use_stations({make_station("s1"), second});
  auto snap = ScriptedProvider::success_snapshot("s1", 1, kNow);
  snap.apiStationName = "renamed";
  ASSERT_TRUE(merge(make_station("s1"), {make_station("s1"), snap}));
  auto data = state->app_data->lock();
  EXPECT_EQ(data->stations[0].name, "renamed");
  EXPECT_EQ(data->stations[1].name, "second");
}

TEST_F(Merge, AFailedSaveKeepsTheChangesAndSendsNothing) {
  // Balance 1 under threshold 10 would be due for an alert, so the empty alerted set below means
  // something.
  use_stations({make_station("s1", 10)});
  // Makes the first open for writing fail, which stops the save. Events wait for a successful
  // save, while the data in memory is already changed.
  files.fail_call(testing::FileOp::open_for_writing, 1);
  auto result = merge(make_station("s1"), {make_station("s1"), ScriptedProvider::success_snapshot("s1", 1, kNow)});
  ASSERT_FALSE(result);
  EXPECT_TRUE(events().empty());
  auto data = state->app_data->lock();
  EXPECT_EQ(data->snapshots.size(), 1u);
  EXPECT_EQ(data->balanceHistory.size(), 1u);
  EXPECT_TRUE(data.alerted_ids().empty());
}

TEST_F(Merge, AlertsFollowTheLiveSettingAndTheAlertedSet) {
  use_stations({make_station("s1", 10)});
  // The stations passed to merge have threshold 0, which a balance of 1 would not reach. The alert
  // with threshold 10 therefore shows that the stored station is the one judged.
  const RefreshResult low{make_station("s1"), ScriptedProvider::success_snapshot("s1", 1, kNow)};
  state->app_data->lock()->settings.lowBalancePopupEnabled = false;
  EXPECT_TRUE(no_alert(merge(make_station("s1"), low)));
  // The merge with the popup off must not use up the alert: the same result raises it once the
  // setting is back on.
  state->app_data->lock()->settings.lowBalancePopupEnabled = true;
  auto alert = merge(make_station("s1"), low);
  ASSERT_TRUE(alert && *alert);
  EXPECT_EQ(**alert, (LowBalanceAlert{"s1", "name s1", 1, 10, "USD"}));
  EXPECT_TRUE(state->app_data->lock().alerted_ids().empty()) << "the caller marks it once the alert is stored";
  state->app_data->lock().mark_alerted("s1");
  EXPECT_TRUE(no_alert(merge(make_station("s1"), low)));
}

} // namespace
} // namespace quorvella::refresh
