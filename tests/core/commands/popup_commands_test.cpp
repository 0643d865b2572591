/*
 * Tests the windows that show held data: a payload sits in a slot of the shared state, a get
 * command reads it, and a hide command empties the slot and hides the window. Showing or hiding
 * the update window changes the slot at once and posts the window work, which runs when the test
 * calls run_posted. The other windows are hidden directly. An update whose mode is exactly
 * "required" resists plain hiding and replacement by other modes.
 */
#include "command_fixture.h"
#include "core/commands/data_reads.h"
#include "core/commands/popup_commands.h"

namespace quorvella::commands {
namespace {

// Leaves out fallbackUpdateLink and errorMessage, which answer_of expects back as null: absent
// optional fields are accepted and written out in the answer.
std::string payload(std::string_view mode, std::string_view version = "2.0.0") {
  return R"({"mode":")" + std::string(mode) + R"(","currentVersion":"1.0.0","latestVersion":")" + std::string(version) +
         R"(","minSupportedVersion":"1.5.0","notes":["n"],"primaryUpdateLink":"https://x"})";
}
std::string answer_of(std::string_view mode, std::string_view version = "2.0.0") {
  return R"({"mode":")" + std::string(mode) + R"(","currentVersion":"1.0.0","latestVersion":")" + std::string(version) +
         R"(","minSupportedVersion":"1.5.0","notes":["n"],"primaryUpdateLink":"https://x","fallbackUpdateLink":null,)"
         R"("errorMessage":null})";
}

class Popups : public CommandTest {
protected:
  void SetUp() override { register_state(); }
  std::string show(std::string_view mode, std::string_view version = "2.0.0") {
    return call("show_update_window", R"({"payload":)" + payload(mode, version) + "}");
  }
};

TEST_F(Popups, EachGetAnswersNullOnAnEmptySlot) {
  for (const char* name : {"get_update_window_payload", "get_force_reminder_payload", "get_low_balance_alert_payload"})
    EXPECT_EQ(call(name), "null") << name;
}

TEST_F(Popups, ShowStoresAndPostsTheWindowWithItsData) {
  EXPECT_EQ(show("available"), "null");
  // The slot is already filled before the posted work has run, so a page that asks early gets the
  // data.
  EXPECT_EQ(call("get_update_window_payload"), answer_of("available"));
  shell.run_posted();
  // "post" is recorded by the command itself, the rest by the posted work. The data event comes
  // before the window is shown and focused.
  EXPECT_EQ(shell.journal,
            (std::vector<std::string>{"post", "event update-popup-data " + answer_of("available"), "unminimize update",
                                      "center update", "show update", "focus update"}));
}

TEST_F(Popups, ARequiredUpdateStaysUntilHiddenWithAllowRequired) {
  ASSERT_EQ(show("required"), "null");
  // An absent, a null and a false flag mean the same. Hiding is declined without an error: the
  // answer is null, but nothing is posted.
  for (const char* args : {R"({})", R"({"allowRequired":null})", R"({"allowRequired":false})"}) {
    shell.journal.clear();
    EXPECT_EQ(call("hide_update_window", args), "null");
    EXPECT_EQ(shell.journal, std::vector<std::string>{}) << args;
  }
  EXPECT_EQ(call("get_update_window_payload"), answer_of("required"));
  EXPECT_EQ(call("hide_update_window", R"({"allowRequired":"true"})"),
            "refused: invalid args `allowRequired` for command `hide_update_window`: invalid type: string \"true\", "
            "expected a boolean");
  EXPECT_EQ(call("get_update_window_payload"), answer_of("required"));

  // No other mode replaces it: the window shows the required update again.
  shell.journal.clear();
  // The answer is null although the payload was not taken; the caller is not told that the
  // required update stayed.
  EXPECT_EQ(show("available", "3.0.0"), "null");
  EXPECT_EQ(call("get_update_window_payload"), answer_of("required"));
  shell.run_posted();
  // Entry 0 is the "post" recorded by the show command, so entry 1 is the first thing the posted
  // work does.
  EXPECT_EQ(shell.journal[1], "event update-popup-data " + answer_of("required"));
  // A newer required one does.
  EXPECT_EQ(show("required", "3.0.0"), "null");
  EXPECT_EQ(call("get_update_window_payload"), answer_of("required", "3.0.0"));

  // Runs the work left over from the last show first, so that the journal checked below holds the
  // hiding alone.
  shell.run_posted();
  shell.journal.clear();
  EXPECT_EQ(call("hide_update_window", R"({"allowRequired":true})"), "null");
  EXPECT_EQ(call("get_update_window_payload"), "null");
  shell.run_posted();
  EXPECT_EQ(shell.journal, (std::vector<std::string>{"post", "hide update"}));
}

TEST_F(Popups, ModesOtherThanTheExactWordAreNotRequired) {
  // Case and spaces count: "Required" and " required" are hidden without the flag, just like
  // "available".
  for (const char* mode : {"Required", " required", "available"}) {
    ASSERT_EQ(show(mode), "null");
    EXPECT_EQ(call("hide_update_window"), "null");
    EXPECT_EQ(call("get_update_window_payload"), "null") << mode;
  }
  shell.journal.clear();
  EXPECT_EQ(call("hide_update_window"), "null");
  // The posted work is not run here, so the journal holds the "post" entry without a "hide update"
  // after it.
  EXPECT_EQ(shell.journal, std::vector<std::string>{"post"}) << "an empty slot still posts the hiding";
}

TEST_F(Popups, APostThatFailsIsTheAnswerAndTheShowKeepsThePayload) {
  shell.faults["post"] = "the event loop is no longer running";
  EXPECT_EQ(show("available"), "refused: the event loop is no longer running");
  // The payload is stored before the post is tried, so it survives the failure.
  EXPECT_EQ(call("get_update_window_payload"), answer_of("available"));
  EXPECT_EQ(call("hide_update_window"), "refused: the event loop is no longer running");
  // Hiding has the same order: the slot is emptied first, and the failed post does not bring the
  // payload back.
  EXPECT_EQ(call("get_update_window_payload"), "null");
}

TEST_F(Popups, ShowBeforeTheStateExistsWaitsThenRefuses) {
  app::StateRegistry empty;
  const auto swapped = fakes.services_with({.registry = &empty});
  CommandContext early{*swapped, stations, hooks()};
  // Called directly because the fixture's call uses the fixture's own context, where SetUp has
  // registered a state.
  auto answer = show_update_window(early, *update_window_payload_from_value(*json::parse_value(payload("required"))));
  EXPECT_EQ(answer ? *answer : answer.error(), bridge::not_registered_text("show_update_window"));
  // The full wait of 60 pauses comes first. The refusal then names the command, unlike the text
  // that the document reads give after the same wait.
  EXPECT_EQ(sleeper.sleeps(), std::vector<std::chrono::milliseconds>(60, std::chrono::milliseconds(50)));
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
}

TEST_F(Popups, HidingDropsTheHeldDataAndHidesTheWindow) {
  // The slots are filled directly in the state, so the get and hide commands are tested without
  // whatever fills them in the program.
  state->force_reminder_payload.set(ForceReminderPayload{"c", ReminderMode::once, "info", "t"});
  state->low_balance_alert.set(LowBalanceAlertPayload{{{"A", "a", 0.5, 1, "USD"}}, 1});
  EXPECT_EQ(call("get_force_reminder_payload"), R"({"content":"c","mode":"once","type":"info","updatedAt":"t"})");
  EXPECT_EQ(call("get_low_balance_alert_payload"),
            R"({"items":[{"stationId":"A","stationName":"a","currentBalance":0.5,"threshold":1.0,"currency":"USD"}],)"
            R"("totalCount":1})");
  EXPECT_EQ(call("hide_force_reminder_window"), "null");
  EXPECT_EQ(call("hide_low_balance_alert_window"), "null");
  EXPECT_EQ(call("hide_security_notice_window"), "null");
  EXPECT_EQ(call("get_force_reminder_payload"), "null");
  EXPECT_EQ(call("get_low_balance_alert_payload"), "null");
  // There are no "post" entries: these windows are hidden within the call, not through posted work
  // as the update window is.
  EXPECT_EQ(shell.journal,
            (std::vector<std::string>{"hide force-reminder", "hide low-balance-alert", "hide security-notice"}));
  // Hiding is not acknowledging: no reminder is marked as read, no report is sent and the security
  // notice stays unacknowledged.
  EXPECT_TRUE(live().readForceReminderUpdatedAts.empty());
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(live().securityNoticeAcknowledged);
}

} // namespace
} // namespace quorvella::commands
