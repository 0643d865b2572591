/*
 * Runs station refreshes against the engine fixture with scripted fetches, then compares what
 * reached memory, the store on disk and the shell's journal. A test puts its stations into the
 * shared app data, scripts the provider, and starts a batch, a single refresh, a loop pass or the
 * loop itself. Fetches run as tasks, and several callbacks lock the app data themselves, so a test
 * must not hold that lock while a refresh runs. The order checked throughout is fetch, merge in
 * start order, save, events, and the low-balance alert at the end.
 */
#include "core/refresh/refresh_commands.h"
#include "core/refresh/refresh_loop.h"
#include "core/refresh/refresh_stations.h"
#include "engine_fixture.h"

#include <algorithm>
#include <condition_variable>
#include <stdexcept>

namespace quorvella::refresh {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedProvider;
using Events = std::vector<std::string>;

class RefreshStations : public EngineTest {
protected:
  // Works on copies of the settings and stations, taken together under one lock so that they
  // belong to the same state.
  std::expected<void, std::string> refresh(bool always = false) {
    AppSettings settings;
    std::vector<Station> stations;
    {
      // The guard lives only in this block. Were it still held during refresh_stations, a fetch
      // callback that locks app_data would wait for it while the call waits for the fetch.
      auto data = state->app_data->lock();
      settings = data->settings;
      stations = data->stations;
    }
    return refresh_stations(env(), *state, stations, settings, always);
  }
  // The guard is a temporary, so the lock is released at the end of the statement.
  void set_concurrency(std::uint64_t n) { state->app_data->lock()->settings.refreshConcurrency = n; }
  // Each station's balance by id; fetches of other stations give 100.
  void balances(std::map<std::string, double> by_id) {
    // The map is captured by value because the callback runs long after this function has
    // returned.
    provider.on_fetch = [by_id](const Station& s,
                                const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
      auto it = by_id.find(s.id);
      return ScriptedProvider::success_snapshot(s.id, it == by_id.end() ? 100 : it->second, kNow);
    };
  }
  // Gives the ids in stored order, which for stations without an earlier snapshot shows the order
  // of merging.
  std::vector<std::string> snapshot_order() {
    std::vector<std::string> out;
    for (auto& s : state->app_data->lock()->snapshots)
      out.push_back(s.stationId);
    return out;
  }
  // Keeps the JSON payload of each alert event by cutting off the event name, so the size of the
  // result is the number of alerts sent.
  std::vector<std::string> alert_windows() {
    std::vector<std::string> out;
    for (const auto& entry : shell.journal())
      if (entry.starts_with("event low-balance-alert-data "))
        out.push_back(entry.substr(std::string("event low-balance-alert-data ").size()));
    return out;
  }
};

// 0 is raised to 1 and 25 is cut to 10, while the bounds 1 and 10 pass unchanged.
TEST_F(RefreshStations, ChunkSizeIsTheConcurrencyClampedToOneToTen) {
  for (auto [setting, size] :
       std::vector<std::pair<std::uint64_t, std::size_t>>{{0, 1}, {1, 1}, {3, 3}, {10, 10}, {25, 10}}) {
    AppSettings s;
    s.refreshConcurrency = setting;
    EXPECT_EQ(refresh_chunk_size(s), size) << setting;
  }
}

// Seven stations at a concurrency of 3 form the chunks s1 to s3, s4 to s6, and s7 alone.
TEST_F(RefreshStations, MergesInStartOrderAndStartsAChunkOnlyAfterThePreviousMerged) {
  std::vector<Station> seven;
  for (int i = 1; i <= 7; ++i)
    seven.push_back(make_station("s" + std::to_string(i)));
  use_stations(seven);
  set_concurrency(3);
  // Guards third_done and merged_at_start, which fetches on different threads write.
  std::mutex m;
  std::condition_variable cv;
  bool third_done = false;
  std::map<std::string, std::size_t> merged_at_start;
  provider.on_fetch = [&](const Station& s, const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
    // Read before m is taken, and the app data lock ends with the statement, so the two locks are
    // never held together.
    const std::size_t merged = state->app_data->lock()->snapshots.size();
    std::unique_lock lock(m);
    merged_at_start[s.id] = merged;
    // Merging by completion would put s3 first, which the snapshot order below rules out. The wait
    // needs all three fetches under way at once, and its limit turns a missing s3 into a failed
    // expectation instead of a hang.
    if (s.id == "s1" || s.id == "s2") { // the third of the chunk finishes first
      EXPECT_TRUE(cv.wait_for(lock, 10s, [&] { return third_done; }));
    }
    if (s.id == "s3") {
      third_done = true;
      cv.notify_all();
    }
    return ScriptedProvider::success_snapshot(s.id, 100, kNow);
  };
  ASSERT_TRUE(refresh());
  EXPECT_EQ(snapshot_order(), (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5", "s6", "s7"}));
  EXPECT_EQ(events(),
            (Events{"snapshot-updated s1", "balance-history-updated", "snapshot-updated s2", "balance-history-updated",
                    "snapshot-updated s3", "balance-history-updated", "snapshot-updated s4", "balance-history-updated",
                    "snapshot-updated s5", "balance-history-updated", "snapshot-updated s6", "balance-history-updated",
                    "snapshot-updated s7", "balance-history-updated"}));
  // A fetch may begin late within its chunk, but never before every earlier chunk has merged.
  const std::map<std::string, std::size_t> earlier_chunks{{"s1", 0}, {"s2", 0}, {"s3", 0}, {"s4", 3},
                                                          {"s5", 3}, {"s6", 3}, {"s7", 6}};
  // These are lower bounds: s4 must see at least the 3 merges of the first chunk, and s7 at least
  // 6.
  for (const auto& [id, at_least] : earlier_chunks)
    EXPECT_GE(merged_at_start[id], at_least) << id;
  // Exact, unlike the bounds above: s1 and s2 cannot return until s3 has taken its count, so
  // nothing can have merged by then.
  EXPECT_EQ(merged_at_start["s3"], 0u) << "the third of the first chunk starts before any merge";
}

// Replies that come in together (here the first station's comes last) are merged in start order and may share one
// save. However they are grouped, an event leaves only once the store on disk holds its result, and a failed save
// announces none of the results it held.
TEST_F(RefreshStations, ResultsThatComeInTogetherAreOnDiskBeforeTheirEvents) {
  struct Case {
    const char* name;
    int failing_write; // 0: none
  };
  const Case cases[] = {{"every save succeeds", 0}, {"the first save fails", 1}};
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    // Four stations at a concurrency of 4 make one chunk, which the first station's wait depends
    // on: with a smaller chunk the other three could not all finish before it.
    use_stations({make_station("s1"), make_station("s2"), make_station("s3"), make_station("s4")});
    set_concurrency(4);
    shell.clear_journal();
    // A balance of its own for each station and case, so that nothing an earlier case left on disk matches.
    auto balance_of = [n](const std::string& id) { return 100.0 * static_cast<double>(n + 1) + (id.back() - '0'); };
    std::mutex m;
    std::condition_variable cv;
    int others_done = 0;
    provider.on_fetch = [&](const Station& s,
                            const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
      std::unique_lock lock(m);
      if (s.id == "s1") {
        // Since merging follows start order, holding s1 back holds back the merges of s2, s3 and
        // s4 too, although their replies are already in.
        EXPECT_TRUE(cv.wait_for(lock, 10s, [&] { return others_done == 3; }));
      } else {
        ++others_done;
        cv.notify_all();
      }
      return ScriptedProvider::success_snapshot(s.id, balance_of(s.id), kNow);
    };
    std::vector<std::string> announced, announced_before_saved;
    // Runs while the event is being sent, so it sees the store as it is at that moment and not as
    // it ends up after the pass.
    shell.on_event = [&](std::string_view event, const std::string& payload) {
      if (event != "snapshot-updated")
        return;
      // 13 is the length of the searched text, quotes and colon included, so the id starts right
      // behind it and runs to the next quote.
      const auto at = payload.find("\"stationId\":\"") + 13;
      const std::string id = payload.substr(at, payload.find('"', at) - at);
      announced.push_back(id);
      const auto disk = stored();
      // The balance must match as well as the id: in the second case s2 needs 202 on disk, and a
      // leftover 102 from the first case does not count.
      if (!disk || std::ranges::none_of(disk->snapshots, [&](const BalanceSnapshot& snap) {
            return snap.stationId == id && snap.currentBalance == balance_of(id);
          }))
        announced_before_saved.push_back(id);
    };
    if (c.failing_write)
      files.fail_call(testing::FileOp::open_for_writing, c.failing_write);

    auto result = refresh();
    // The callback refers to locals of this loop round, so it is removed before they go out of
    // scope.
    shell.on_event = nullptr;
    EXPECT_EQ(result.has_value(), c.failing_write == 0);
    EXPECT_TRUE(announced_before_saved.empty()) << ::testing::PrintToString(announced_before_saved);
    // Holds in both cases: a merge stays in memory even when the save that should have carried it
    // fails.
    EXPECT_EQ(snapshot_order(), (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
    for (const auto& snap : state->app_data->lock()->snapshots)
      EXPECT_EQ(snap.currentBalance, balance_of(snap.stationId)) << snap.stationId;
    if (c.failing_write) {
      // Whatever came after the failed save is announced, in order; the first station never is.
      const std::vector<std::string> later{"s2", "s3", "s4"};
      // Must come before the comparison, because later.end() minus a larger size would point
      // before the start of the vector.
      ASSERT_LE(announced.size(), later.size());
      // Compares with the tail of the list: if s1 and s2 shared the failed save, announced is s3,
      // s4 and matches the last two. If all four shared it, announced is empty and matches as
      // well.
      EXPECT_TRUE(std::equal(announced.begin(), announced.end(), later.end() - announced.size()))
          << ::testing::PrintToString(announced);
    } else {
      EXPECT_EQ(announced, (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
      auto disk = stored();
      ASSERT_TRUE(disk);
      EXPECT_EQ(disk->snapshots.size(), 4u);
    }
  }
}

TEST_F(RefreshStations, AnEmptyListDoesNothing) {
  use_stations({});
  ASSERT_TRUE(refresh());
  EXPECT_TRUE(shell.journal().empty());
  // With nothing to merge there is no save either, so the store file is never created.
  EXPECT_FALSE(std::filesystem::exists(state->store_path));
}

TEST_F(RefreshStations, AFailedSaveDoesNotStopThePassNorLoseTheOtherAlerts) {
  use_stations({make_station("s1", 10), make_station("s2", 10), make_station("s3", 10)});
  // One station per chunk gives each merge its own save, which makes the second write the one for
  // s2.
  set_concurrency(1);
  balances({{"s1", 3}, {"s2", 1}, {"s3", 2}});
  files.fail_call(testing::FileOp::open_for_writing, 2);
  // The pass goes on to s3 after the failed save, yet the call still answers with the error.
  auto result = refresh();
  ASSERT_FALSE(result);
  EXPECT_NE(result.error(), "");
  EXPECT_EQ(snapshot_order(), (std::vector<std::string>{"s1", "s2", "s3"}));
  auto on_disk = stored();
  ASSERT_TRUE(on_disk);
  EXPECT_EQ(on_disk->snapshots.size(), 3u) << "the next save carries the merge whose save failed";
  // s2 gets no events, not even after the save of s3 has put its snapshot on disk. The alert comes
  // once, after all stations.
  EXPECT_EQ(events(), (Events{"snapshot-updated s1", "balance-history-updated", "snapshot-updated s3",
                              "balance-history-updated", "low-balance-alert-data"}));
  // s2 has the lowest balance but is left out because its save failed. The rest are ordered from
  // the lowest balance up: s3 at 2, then s1 at 3.
  ASSERT_EQ(state->low_balance_alert.get()->items.size(), 2u);
  EXPECT_EQ(state->low_balance_alert.get()->items[0].stationId, "s3");
  // s2 is not marked as alerted, so a later refresh can still alert for it.
  EXPECT_EQ(state->app_data->lock().alerted_ids(), (std::set<std::string>{"s1", "s3"}));
}

TEST_F(RefreshStations, ATaskEndingByAnExceptionStopsTheCallWithItsText) {
  use_stations({make_station("s1", 10), make_station("s2"), make_station("s3"), make_station("s4")});
  set_concurrency(3);
  provider.on_fetch = [](const Station& s, const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
    if (s.id == "s2")
      throw std::runtime_error("provider broke");
    // A balance of 1 is below the threshold of 10 set for s1, so s1 would alert if the pass
    // reached its end.
    return ScriptedProvider::success_snapshot(s.id, 1, kNow);
  };
  auto result = refresh();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "task \"refresh station s2\" panicked with message \"provider broke\"");
  // Results are taken in start order, so s1 is merged before the exception of s2 is met. s3 is in
  // the same chunk but is not merged, and neither is s4 from the next one.
  EXPECT_EQ(snapshot_order(), (std::vector<std::string>{"s1"}));
  EXPECT_TRUE(alert_windows().empty());
  EXPECT_FALSE(state->low_balance_alert.get());
  EXPECT_TRUE(state->app_data->lock().alerted_ids().empty()) << "an alert never shown leaves its station free";
}

TEST_F(RefreshStations, AStationAlertsOncePerRunAcrossPassesAndRefreshStation) {
  use_stations({make_station("s1", 10), make_station("s2", 10), make_station("s3", 10)});
  // Left out by refresh_all, but still reachable by its id further down.
  state->app_data->lock()->stations[2].enabled = false;
  balances({{"s1", 5}, {"s2", 1}, {"s3", 2}});
  ASSERT_TRUE(refresh_all(env(), *state));
  ASSERT_EQ(alert_windows().size(), 1u);
  // Items run from the lowest balance up, so s2 at 1 precedes s1 at 5. The disabled s3 is absent
  // although its 2 is below the threshold.
  EXPECT_EQ(alert_windows()[0], R"({"items":[{"stationId":"s2","stationName":"name s2","currentBalance":1.0,)"
                                R"("threshold":10.0,"currency":"USD"},{"stationId":"s1","stationName":"name s1",)"
                                R"("currentBalance":5.0,"threshold":10.0,"currency":"USD"}],"totalCount":2})");
  // Kept to show that refreshes without a new alert leave the stored payload as it is.
  const auto pass_payload = state->low_balance_alert.get();

  ASSERT_TRUE(refresh_all(env(), *state));
  // s1 is still at 5, below its threshold, but it has alerted in this run, so neither the second
  // pass nor this call sends another alert.
  ASSERT_TRUE(refresh_station(env(), *state, "s1"));
  EXPECT_EQ(alert_windows().size(), 1u);
  EXPECT_EQ(state->low_balance_alert.get(), pass_payload);

  // The disabled station, refreshed by id, alerts alone and replaces the pass's payload.
  auto answer = refresh_station(env(), *state, "s3");
  ASSERT_TRUE(answer);
  ASSERT_EQ(alert_windows().size(), 2u);
  EXPECT_EQ(state->low_balance_alert.get()->totalCount, 1u);
  EXPECT_EQ(state->low_balance_alert.get()->items[0].stationId, "s3");
  EXPECT_EQ(*answer, app_data_to_json(*state->app_data->lock()));
}

TEST_F(RefreshStations, RefreshStationAlwaysAnnouncesAndRefusesAnUnknownId) {
  use_stations({make_station("s1")});
  // Differs from the stored id only in case, so this also shows that ids are matched exactly. The
  // refusal comes before any event or save.
  auto missing = refresh_station(env(), *state, "S1");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "未找到中转站");
  EXPECT_TRUE(shell.journal().empty());
  EXPECT_FALSE(std::filesystem::exists(state->store_path));

  ASSERT_TRUE(refresh_station(env(), *state, "s1"));
  // The batch refreshes above, run with always false, send no stations-changed. The single refresh
  // sends it, ahead of the snapshot events.
  EXPECT_EQ(events(), (Events{"stations-changed", "snapshot-updated s1", "balance-history-updated"}));
}

TEST_F(RefreshStations, RefreshStationAnswersTheSaveError) {
  use_stations({make_station("s1", 10)});
  balances({{"s1", 1}});
  files.fail_call(testing::FileOp::open_for_writing, 1);
  ASSERT_FALSE(refresh_station(env(), *state, "s1"));
  // A balance of 1 against a threshold of 10 would alert, but the failed save holds back the
  // events and the alert, and leaves the station unmarked.
  EXPECT_TRUE(shell.journal().empty());
  EXPECT_TRUE(state->app_data->lock().alerted_ids().empty());
  ASSERT_TRUE(refresh_station(env(), *state, "s1")) << "the next refresh saves and alerts";
  EXPECT_EQ(alert_windows().size(), 1u);
}

TEST_F(RefreshStations, RefreshAllWithNoEnabledStationAnswersTheData) {
  use_stations({make_station("s1")});
  // With its only station disabled, refresh_all fetches and saves nothing, but still answers the
  // current data instead of an error.
  state->app_data->lock()->stations[0].enabled = false;
  auto answer = refresh_all(env(), *state);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, app_data_to_json(*state->app_data->lock()));
  EXPECT_TRUE(provider.calls().empty());
  EXPECT_FALSE(std::filesystem::exists(state->store_path));
}

TEST_F(RefreshStations, TheLoopPausesMaxOfTheIntervalAnd15SecondsAfterEachPass) {
  struct Case {
    std::uint64_t interval;
    std::chrono::milliseconds pause;
  };
  for (const Case& c : {Case{0, 15s}, Case{5, 15s}, Case{15, 15s}, Case{16, 16s}, Case{180, 180s}}) {
    // Ends the loop at its second sleep, since the loop does not return by itself. That is why the
    // join below yields no value.
    testing::RecordingSleeper stops_second(2);
    const auto loop = fakes.services_with({.sleeper = &stops_second});
    runtime::Runtime& loop_runtime = loop->runtime;
    // A new provider for each interval, so its call list starts empty.
    testing::ScriptedProvider counting;
    use_stations({make_station("s1")});
    state->app_data->lock()->settings.globalRefreshIntervalSec = c.interval;
    const RefreshContext loop_env{*loop, counting};
    // Joined within the statement, so the locals that the task refers to outlive it.
    auto ended = loop_runtime.spawn("refresh loop", [&] { refresh_loop(loop_env, *state); }).join();
    ASSERT_FALSE(ended);
    EXPECT_EQ(stops_second.sleeps(), (std::vector<std::chrono::milliseconds>{c.pause, c.pause})) << c.interval;
    EXPECT_EQ(counting.calls(), (std::vector<std::string>{"fetch s1", "fetch s1"})) << "a pass before each pause";
  }
}

TEST_F(RefreshStations, TheLoopReadsTheIntervalAfterThePassAndSkipsDisabledStations) {
  testing::RecordingSleeper stops_first(1);
  const auto loop = fakes.services_with({.sleeper = &stops_first});
  runtime::Runtime& loop_runtime = loop->runtime;
  use_stations({make_station("s1"), make_station("s2")});
  state->app_data->lock()->stations[1].enabled = false;
  provider.on_fetch = [&](const Station& s, const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
    // Changed in the middle of the pass: a loop that read the interval before fetching would not
    // sleep 3600 s here.
    state->app_data->lock()->settings.globalRefreshIntervalSec = 3600;
    return ScriptedProvider::success_snapshot(s.id, 1, kNow);
  };
  const RefreshContext loop_env{*loop, provider};
  (void)loop_runtime.spawn("refresh loop", [&] { refresh_loop(loop_env, *state); }).join();
  EXPECT_EQ(stops_first.sleeps(), (std::vector<std::chrono::milliseconds>{3600s}));
  EXPECT_EQ(provider.calls(), (std::vector<std::string>{"fetch s1"}));
}

} // namespace
} // namespace quorvella::refresh

namespace quorvella::refresh {
namespace {

// A station that answers 429 with a Retry-After is left alone by the loop until then, keeping its card; the user's
// refresh still asks it, and a station that answers again is let go.
TEST_F(RefreshStations, AStationThatAskedForAPauseIsSkippedByTheLoopUntilThen) {
  use_stations({make_station("s1"), make_station("s2")});
  // Captured by reference, so clearing it later makes s1 answer again without a new script.
  bool limited = true;
  provider.on_fetch = [&](const Station& s, const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
    if (s.id == "s1" && limited) {
      net::StationFailure f = net::failure_of(net::FailureKind::rate_limited);
      f.status = 429;
      f.retry_after = "120";
      return std::unexpected(f);
    }
    return testing::ScriptedProvider::success_snapshot(s.id, 10, kNow);
  };
  const auto fetches_of = [&](std::string_view id) {
    const auto calls = provider.calls();
    return std::ranges::count(calls, "fetch " + std::string(id));
  };
  refresh_pass(env(), *state);
  EXPECT_EQ(fetches_of("s1"), 1);
  // A copy of the snapshots, so later merges cannot change what the held card is compared with.
  const auto card = state->app_data->lock()->snapshots;

  // One second short of the 120 that s1 asked for, so the hold must still be in force.
  clock.advance(std::chrono::seconds(119));
  refresh_pass(env(), *state);
  EXPECT_EQ(fetches_of("s1"), 1) << "held for the two minutes it asked for";
  EXPECT_EQ(fetches_of("s2"), 2);
  EXPECT_EQ(state->app_data->lock()->snapshots[0], card[0]) << "the held station keeps its card";

  // Succeeds although s1 answers 429 again: a failed fetch becomes a failed snapshot, not an error
  // of the call. The count rises by just one because a 429 is not retried within a refresh.
  ASSERT_TRUE(refresh_station(env(), *state, "s1"));
  EXPECT_EQ(fetches_of("s1"), 2) << "the user's refresh still asks";
  ASSERT_TRUE(refresh_all(env(), *state));
  EXPECT_EQ(fetches_of("s1"), 3) << "and so does the user's refresh of all";

  limited = false;
  ASSERT_TRUE(refresh_station(env(), *state, "s1"));
  refresh_pass(env(), *state);
  // The single refresh was the fourth fetch and the pass the fifth. The clock has not moved since
  // the 119 seconds, so it was the answer that ended the hold, not the passing of time.
  EXPECT_EQ(fetches_of("s1"), 5) << "a station that answered is let go";
}

} // namespace
} // namespace quorvella::refresh
