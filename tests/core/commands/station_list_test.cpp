/*
 * Checks the ordering function on its own, then deleting and reordering through command calls.
 * Both commands change the live data first, save it, and announce the change only if the save
 * worked. A failed save is not undone in memory here, so the live data and the file may differ
 * afterwards.
 */
#include "command_fixture.h"
#include "core/commands/station_list.h"
#include "support/store_document.h"

namespace quorvella::commands {
namespace {

std::vector<std::string> ids_of(const std::vector<Station>& stations) {
  std::vector<std::string> out;
  for (const auto& s : stations)
    out.push_back(s.id);
  return out;
}

std::vector<Station> stations_named(std::initializer_list<const char*> ids) {
  std::vector<Station> out;
  for (const char* id : ids)
    out.push_back(testing::sample_station(id));
  return out;
}

// Ids that match no station are skipped and a second mention changes nothing: C, X, C, B on A to D
// gives C, B, then the unnamed A and D in their old order. An empty list keeps the order as it is.
TEST(ReorderedStations, NamedFirstByFirstMentionThenTheRestInOldOrder) {
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"C", "A"}, {"C", "A", "B", "D"}},  {{"C", "X", "C", "B"}, {"C", "B", "A", "D"}},
      {{}, {"A", "B", "C", "D"}},          {{"D", "C", "B", "A"}, {"D", "C", "B", "A"}},
      {{"a", " B"}, {"A", "B", "C", "D"}}, // matched exactly
  };
  for (const auto& c : cases) {
    auto got = reordered_stations(stations_named({"A", "B", "C", "D"}), c.ids);
    EXPECT_EQ(ids_of(got), c.expected);
  }
}

// If two stored stations share an id, the first mention brings both forward in their stored order.
// D, B, D on A, D, B, D gives both D records, then B, then A, so the list keeps its length.
TEST(ReorderedStations, ARepeatedStoredIdLosesNoRecord) {
  auto stations = stations_named({"A", "D", "B", "D"});
  stations[1].name = "first D";
  stations[3].name = "second D";
  auto got = reordered_stations(stations, {"D", "B", "D"});
  ASSERT_EQ(ids_of(got), (std::vector<std::string>{"D", "D", "B", "A"}));
  EXPECT_EQ(got[0].name, "first D");
  EXPECT_EQ(got[1].name, "second D");
}

// Each station gets one snapshot, two history rows and one review, so a delete has something to
// remove in every list.
class StationList : public CommandTest {
protected:
  void SetUp() override {
    AppData data = default_app_data();
    data.stations = stations_named({"A", "B", "C"});
    for (const char* id : {"A", "B", "C"}) {
      BalanceSnapshot snap;
      snap.stationId = id;
      data.snapshots.push_back(snap);
      data.balanceHistory.push_back({id, "USD", 1.0, now - 10});
      data.balanceHistory.push_back({id, "USD", 2.0, now - 5});
      data.localStationReviews.push_back({id, "n", "https://" + std::string(id) + ".example", "newapi", 5, "good!", 1});
    }
    register_state(data);
  }
};

TEST_F(StationList, DeleteRemovesTheStationAndEverythingAboutIt) {
  const std::string answer = call("delete_station", R"({"id":"B"})");
  AppData expected = live();
  EXPECT_EQ(answer, app_data_to_json(expected));
  EXPECT_EQ(ids_of(expected.stations), (std::vector<std::string>{"A", "C"}));
  for (const auto& s : expected.snapshots)
    EXPECT_NE(s.stationId, "B");
  // Three stations with two rows each make six, less the two of B. The reviews go from three to
  // two in the same way.
  EXPECT_EQ(expected.balanceHistory.size(), 4u);
  EXPECT_EQ(expected.localStationReviews.size(), 2u);
  EXPECT_EQ(stored(), expected);
  EXPECT_EQ(events(), std::vector<std::string>{"stations-changed null"});
}

TEST_F(StationList, DeleteOfAnIdThatMatchesNothingStillSavesAndAnnounces) {
  const AppData before = live();
  // A different case, a trailing space and an unknown id: ids are neither trimmed nor folded
  // before they are compared.
  for (const char* id : {"b", "B ", "X"}) {
    shell.journal.clear();
    files.clear_faults();
    const int calls = files.calls();
    EXPECT_EQ(call("delete_station", std::string(R"({"id":")") + id + "\"}"), app_data_to_json(before));
    EXPECT_GT(files.calls(), calls) << "the store is written again";
    EXPECT_EQ(events(), std::vector<std::string>{"stations-changed null"});
  }
  EXPECT_EQ(live(), before);
}

// The two failed calls build on each other. Deleting A leaves B and C in memory, and naming C then
// puts it first, which gives C, B.
TEST_F(StationList, AFailedSaveKeepsTheChangeInMemoryAndSendsNothing) {
  const AppData on_disk = stored();
  fail_saves();
  EXPECT_TRUE(call("delete_station", R"({"id":"A"})").starts_with("refused: "));
  EXPECT_TRUE(call("reorder_stations", R"({"stationIds":["C"]})").starts_with("refused: "));
  EXPECT_EQ(ids_of(live().stations), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(events(), std::vector<std::string>{});
  files.clear_faults();
  // The file still holds the three stations in their first order, because neither save got
  // through.
  EXPECT_EQ(stored(), on_disk);
}

TEST_F(StationList, ReorderSavesAnnouncesAndAnswersTheNewOrder) {
  const std::string answer = call("reorder_stations", R"({"stationIds":["C","A"]})");
  // B was not named, so it follows the named ones.
  EXPECT_EQ(ids_of(live().stations), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(answer, app_data_to_json(live()));
  EXPECT_EQ(stored(), live());
  EXPECT_EQ(events(), std::vector<std::string>{"stations-changed null"});
}

} // namespace
} // namespace quorvella::commands
