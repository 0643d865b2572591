/*
 * Runs the settings save and the document import as command calls with JSON text, then compares
 * the answer with the live data, the stored file, the shell journal and the events sent. The
 * fixture registers data that an import has to wipe, together with a pending notice. Both commands
 * are also driven into failure, to show that the earlier data survives and that nothing is
 * announced.
 */
#include "command_fixture.h"
#include "support/store_document.h"

namespace quorvella::commands {
namespace {

std::string settings_arg(const AppSettings& s) {
  return R"({"settings":)" + serialize_app_settings(s, json::Form::answer) + "}";
}

class SettingsCommands : public CommandTest {
protected:
  // The history row, the acknowledgement and the reminder date are filled in so that the import
  // test has something to see cleared.
  void SetUp() override {
    AppData data = default_app_data();
    data.stations.push_back(testing::sample_station("A"));
    data.balanceHistory.push_back({"A", "USD", 3.0, now - 60});
    data.securityNoticeAcknowledged = true;
    data.readForceReminderUpdatedAts = {"2025-01-01"};
    notice = PersistenceNotice{"warning", "restored from a backup"};
    register_state(data);
  }
};

// The concurrency is clamped to 1 through 10 and not refused: 0 is kept as 1, while 11 and 1000
// are kept as 10. The interval, range and opacity are sent with odd values and must come back
// exactly as sent.
TEST_F(SettingsCommands, SaveHoldsOnlyTheConcurrencyToItsRange) {
  struct Case {
    std::uint64_t sent, kept;
  };
  for (const auto& c : {Case{0, 1}, Case{1, 1}, Case{7, 7}, Case{10, 10}, Case{11, 10}, Case{1000, 10}}) {
    AppSettings s = live().settings;
    s.refreshConcurrency = c.sent;
    s.globalRefreshIntervalSec = 5;
    s.statsRangeHours = 0;
    s.opacity = 0.1;
    // Each pass expects exactly one event, so the entries of the pass before have to go.
    shell.journal.clear();
    const std::string answer = call("save_settings", settings_arg(s));
    // From here on s is the expected result: what was sent, with only the concurrency corrected.
    s.refreshConcurrency = c.kept;
    EXPECT_EQ(live().settings, s) << c.sent;
    EXPECT_EQ(stored().settings, s);
    EXPECT_EQ(answer, app_data_to_json(live()));
    EXPECT_EQ(events(), std::vector<std::string>{"settings-updated " + serialize_app_settings(s, json::Form::answer)});
  }
}

TEST_F(SettingsCommands, SaveThatFailsPutsTheWindowsBackAndSendsNothing) {
  const AppData before = live();
  AppSettings next = before.settings;
  // Flipping the current value makes applying and putting back show up as two different journal
  // entries, whatever the fixture started with.
  next.alwaysOnTop = !before.settings.alwaysOnTop;
  next.widgetEnabled = false;
  fail_saves();
  EXPECT_TRUE(call("save_settings", settings_arg(next)).starts_with("refused: "));
  EXPECT_EQ(live(), before);
  EXPECT_EQ(events(), std::vector<std::string>{});
  // The new settings went to the windows, then the old ones came back.
  const std::vector<std::string> expected = {
      "on-top main " + std::string(next.alwaysOnTop ? "true" : "false"),
      "hide widget",
      "on-top main " + std::string(before.settings.alwaysOnTop ? "true" : "false"),
      "show widget",
      "on-top widget true",
  };
  EXPECT_EQ(shell.journal, expected);
  EXPECT_TRUE(shell.windows["widget"]);
}

// Windows are set before the file is written, so a window error ends the command with no file call
// at all. The shell's own error text becomes the refusal.
TEST_F(SettingsCommands, AWindowFailureAppliesThePreviousSettingsAndWritesNothing) {
  const AppData before = live();
  shell.faults["on-top main"] = "the window is gone";
  const int file_calls = files.calls();
  EXPECT_EQ(call("save_settings", settings_arg(before.settings)), "refused: the window is gone");
  EXPECT_EQ(files.calls(), file_calls);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(events(), std::vector<std::string>{});
}

TEST_F(SettingsCommands, ImportReplacesTheDocumentClearsTheNoticeAndAnnounces) {
  const std::string input = R"({"input":{"settings":)" + serialize_app_settings(live().settings, json::Form::answer) +
                            R"(,"stations":[)" + station_json(R"("id":"imp","authMode":"manual")") + "]}}";
  const std::string answer = call("import_app_data", input);
  const AppData data = live();
  ASSERT_EQ(data.stations.size(), 1u);
  EXPECT_EQ(data.stations[0].id, "imp");
  // The input carries only settings and stations. Everything else must end up empty or false, not
  // merged with what the fixture registered.
  EXPECT_TRUE(data.snapshots.empty());
  EXPECT_TRUE(data.balanceHistory.empty());
  EXPECT_TRUE(data.readForceReminderUpdatedAts.empty());
  EXPECT_FALSE(data.securityNoticeAcknowledged);
  EXPECT_EQ(answer, app_data_to_json(data));
  EXPECT_EQ(stored(), data);
  EXPECT_EQ(call("get_persistence_notice"), "null");
  EXPECT_EQ(events(), std::vector<std::string>{"stations-changed null"});
}

TEST_F(SettingsCommands, ImportThatFailsLeavesDataFileNoticeAndWindows) {
  const AppData before = live();
  const std::string settings = serialize_app_settings(before.settings, json::Form::answer);
  const std::string bad_kind =
      R"({"input":{"settings":)" + settings + R"(,"stations":[)" + station_json(R"("stationType":"other")") + "]}}";
  EXPECT_EQ(call("import_app_data", bad_kind), "refused: 站点类型不支持（仅支持 NewAPI / Sub2API / DeepSeek）");
  // The station kind is checked before any window is touched, so even the journal stays empty.
  EXPECT_EQ(shell.journal, std::vector<std::string>{});

  const std::string good = R"({"input":{"settings":)" + settings + R"(,"stations":[]}})";
  // This input has no station to object to, so the refusal comes from the save. Data, file and
  // notice must all survive it.
  fail_saves();
  EXPECT_TRUE(call("import_app_data", good).starts_with("refused: "));
  files.clear_faults();
  EXPECT_EQ(live(), before);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(call("get_persistence_notice"), R"({"level":"warning","message":"restored from a backup"})");
  EXPECT_EQ(events(), std::vector<std::string>{});
}

} // namespace
} // namespace quorvella::commands
