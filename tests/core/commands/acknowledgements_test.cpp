/*
 * Checks what happens when the user confirms the force reminder or the security notice. The
 * command records the confirmation in memory, saves it, and hides the window once the save has
 * succeeded; for a reminder it also clears the held payload and queues a report. Queued tasks are
 * collected, so a test has to run them before it looks at the reports.
 */
#include "command_fixture.h"

namespace quorvella::commands {
namespace {

class Acknowledge : public CommandTest {
protected:
  void SetUp() override { register_state(); }
  // The mode comes in as text, so a name the enum does not know, such as "Once", can be held as
  // well.
  void hold(std::string mode, std::optional<std::string> updated_at) {
    state->force_reminder_payload.set(
        ForceReminderPayload{"content", json::Named<ReminderMode>(mode), "info", updated_at});
  }
  // Clearing the list keeps the next row from sending these reports again.
  void run_spawned() {
    for (auto& task : spawned)
      task();
    spawned.clear();
  }
};

TEST_F(Acknowledge, RecordsOnlyOnceModeStampsAndReportsEveryStamp) {
  struct Case {
    const char* name;
    std::optional<std::string> mode; // nothing held when absent
    std::optional<std::string> stamp;
    std::vector<std::string> marks;   // afterwards
    std::vector<std::string> reports; // sent
  };
  // The rows share one state, so their order matters: the last one finds the "s3" left by the row
  // before and adds no second mark. Marks are trimmed while reports keep the stamp as it came, so
  // " s3 " is stored as "s3", and a stamp of blanks is reported but not stored.
  const Case cases[] = {
      {"nothing held", std::nullopt, std::nullopt, {}, {}},
      {"always with a stamp", "always", "s1", {}, {"s1"}},
      {"once without a stamp", "once", std::nullopt, {}, {}},
      {"once with blanks only", "once", "   ", {}, {"   "}},
      {"Once is not once", "Once", "s2", {}, {"s2"}},
      {"once with blanks around", "once", " s3 ", {"s3"}, {" s3 "}},
      {"once already recorded", "once", "s3", {"s3"}, {"s3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    shell.journal.clear();
    if (c.mode)
      hold(*c.mode, c.stamp);
    EXPECT_EQ(call("acknowledge_force_reminder"), "null");
    run_spawned();
    // The list in memory and the saved one have to agree after each row.
    EXPECT_EQ(live().readForceReminderUpdatedAts, c.marks);
    EXPECT_EQ(stored().readForceReminderUpdatedAts, c.marks);
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(call("get_force_reminder_payload"), "null");
    EXPECT_EQ(shell.journal, std::vector<std::string>{"hide force-reminder"});
  }
}

TEST_F(Acknowledge, KeepsTheNewestHundredMarks) {
  {
    // The inner block gives the lock back before the command runs, since the command changes the
    // same list.
    auto data = state->app_data->lock();
    for (int i = 0; i < 100; ++i)
      data->readForceReminderUpdatedAts.push_back("m" + std::to_string(i));
  }
  hold("once", "new");
  EXPECT_EQ(call("acknowledge_force_reminder"), "null");
  const auto marks = stored().readForceReminderUpdatedAts;
  // With m0 to m99 and the new mark there are 101, so the oldest, m0, is dropped.
  ASSERT_EQ(marks.size(), 100u);
  EXPECT_EQ(marks.front(), "m1");
  EXPECT_EQ(marks.back(), "new");
}

TEST_F(Acknowledge, AFailedSaveKeepsTheReminderUpAndSendsNoReport) {
  hold("once", "s1");
  fail_saves();
  EXPECT_TRUE(call("acknowledge_force_reminder").starts_with("refused: "));
  // The save comes before the other effects, so its failure leaves the payload held, the window
  // open and the report unqueued.
  EXPECT_TRUE(spawned.empty());
  EXPECT_NE(call("get_force_reminder_payload"), "null");
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
  // Pressed again: the mark is in memory already, so nothing is saved and the rest happens.
  EXPECT_EQ(call("acknowledge_force_reminder"), "null");
  run_spawned();
  EXPECT_EQ(reports, std::vector<std::string>{"s1"});
  EXPECT_EQ(shell.journal, std::vector<std::string>{"hide force-reminder"});
}

TEST_F(Acknowledge, WithoutAReportSeamNothingIsSent) {
  env.report_force_reminder_read = nullptr;
  hold("always", "s1");
  EXPECT_EQ(call("acknowledge_force_reminder"), "null");
  EXPECT_TRUE(spawned.empty());
}

TEST_F(Acknowledge, SecurityNoticeIsSetOnceAndTheWindowHidden) {
  fail_saves();
  EXPECT_TRUE(call("acknowledge_security_notice").starts_with("refused: "));
  // The flag stays set in memory although the save failed, so the second call finds it set and
  // goes straight to hiding the window.
  EXPECT_TRUE(live().securityNoticeAcknowledged);
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
  const int file_calls = files.calls();
  EXPECT_EQ(call("acknowledge_security_notice"), "null");
  EXPECT_EQ(files.calls(), file_calls) << "already set: nothing saved";
  EXPECT_EQ(shell.journal, std::vector<std::string>{"hide security-notice"});
  files.clear_faults();
  EXPECT_FALSE(stored().securityNoticeAcknowledged);
}

// The error of the hide is returned, yet the flag has already been saved by then.
TEST_F(Acknowledge, AFailedHideIsTheAnswerAfterEverythingElse) {
  shell.faults["hide security-notice"] = "gone";
  EXPECT_EQ(call("acknowledge_security_notice"), "refused: gone");
  EXPECT_TRUE(stored().securityNoticeAcknowledged);
}

} // namespace
} // namespace quorvella::commands
