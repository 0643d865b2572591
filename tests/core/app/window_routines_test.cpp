/*
 * Runs the window routines against a headless shell that journals each operation as text and fails
 * those named in its faults. Comparing whole journals checks the order of the steps and also that
 * nothing runs after a failure that counts. Work handed to the event loop waits in the shell until
 * run_posted, so the tests can look at the state before and after it. The cases cover direct
 * calls, absent windows, the delayed showing of a hidden main window, and the queued variants that
 * report on a stream.
 */
#include "core/app/window_routines.h"
#include "support/headless_shell.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quorvella::app {
namespace {

using testing::HeadlessShell;
using Journal = std::vector<std::string>;

struct Case {
  const char* name;
  std::function<Status(Shell&)> routine;
  // A key names the operation and, where it has one, its window, without further arguments:
  // "event" fails an event of whatever name. The value is the error text.
  std::map<std::string, std::string, std::less<>> faults;
  // A failed operation is journaled too, so a journal that ends with it shows that the routine
  // stopped there.
  Journal journal;
  std::string error = {}; // empty: success
};

TEST(WindowRoutines, SendTheirOperationsInOrderAndStopAtTheFirstCountedFailure) {
  const UpdateWindowPayload update{UpdateMode::required, "1.0.0", "2.0.0", "1.5.0", {"n"}, "https://u", {}, {}};
  const ForceReminderPayload reminder{"c", ReminderMode::once, "info", {}};
  const LowBalanceAlertPayload alert{{{"s", "S", 0.5, 1, "USD"}}, 1};
  // Faults on steps whose failure is ignored are set together with longer journals: the update
  // popup goes on past unminimize and center, and the reminder past its event, while a failed show
  // or focus ends the routine with that error. In the last case the one fault hits both shows of
  // main: the first is passed over, the second is returned, and focus is never reached.
  const std::vector<Case> cases = {
      {"main always on top", [](Shell& s) { return set_main_always_on_top(s, false); }, {}, {"on-top main false"}},
      {"widget shown", [](Shell& s) { return set_widget_visible(s, true); }, {}, {"show widget", "on-top widget true"}},
      {"widget show fails: on-top not set",
       [](Shell& s) { return set_widget_visible(s, true); },
       {{"show widget", "gone"}},
       {"show widget"},
       "gone"},
      {"widget hidden", [](Shell& s) { return set_widget_visible(s, false); }, {}, {"hide widget"}},
      {"main hide fails", main_window_hide, {{"hide main", "no loop"}}, {"hide main"}, "no loop"},
      {"main minimize", main_window_minimize, {}, {"minimize main"}},
      {"update popup: event, ignored steps, show, focus",
       [&](Shell& s) { return show_update_popup(s, update); },
       {{"unminimize update", "x"}, {"center update", "y"}},
       {"event update-popup-data " + json::write(update, json::Form::answer), "unminimize update", "center update",
        "show update", "focus update"}},
      {"force reminder focus fails",
       [&](Shell& s) { return show_force_reminder_popup(s, reminder); },
       {{"focus force-reminder", "focus lost"}, {"event", "no pages"}},
       {"event force-reminder-data " + json::write(reminder, json::Form::answer), "unminimize force-reminder",
        "center force-reminder", "show force-reminder", "focus force-reminder"},
       "focus lost"},
      {"security notice has no event; show fails",
       show_security_notice_popup,
       {{"show security-notice", "nope"}},
       {"unminimize security-notice", "center security-notice", "show security-notice"},
       "nope"},
      {"low balance alert",
       [&](Shell& s) { return show_low_balance_alert_popup(s, alert); },
       {},
       {"event low-balance-alert-data " + json::write(alert, json::Form::answer), "unminimize low-balance-alert",
        "center low-balance-alert", "show low-balance-alert", "focus low-balance-alert"}},
      {"hides",
       [](Shell& s) {
         (void)hide_update_popup(s);
         (void)hide_force_reminder_popup(s);
         (void)hide_security_notice_popup(s);
         // The first three results are dropped because no fault is set here; the journal proves
         // that all four ran.
         return hide_low_balance_alert_popup(s);
       },
       {},
       {"hide update", "hide force-reminder", "hide security-notice", "hide low-balance-alert"}},
      {"visible main brought to front: no event, no wait",
       main_window_bring_to_front,
       {{"show main", "first show ignored"}},
       {"visible? main", "show main", "unminimize main", "show main"},
       "first show ignored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shell = HeadlessShell::with_app_windows();
    // The main window starts hidden in this shell. Made visible, it takes the direct path in the
    // bring-to-front case instead of the one with an event and a timer.
    shell.windows["main"] = true;
    shell.faults = c.faults;
    auto result = c.routine(shell);
    EXPECT_EQ(shell.journal, c.journal);
    // error() may be read only on a failed result, so success is compared as the empty text.
    EXPECT_EQ(result ? "" : result.error(), c.error);
  }
}

TEST(WindowRoutines, MissingWindowsAreNoErrorButDataEventsStillGoOut) {
  HeadlessShell shell; // no windows at all
  // None of these sends a data event, so the journal must stay empty after the whole list, the
  // visibility question included.
  const std::vector<std::function<Status(Shell&)>> routines = {[](Shell& s) { return set_main_always_on_top(s, true); },
                                                               [](Shell& s) { return set_widget_visible(s, true); },
                                                               [](Shell& s) { return set_widget_visible(s, false); },
                                                               main_window_hide,
                                                               main_window_minimize,
                                                               main_window_bring_to_front,
                                                               hide_update_popup,
                                                               show_security_notice_popup,
                                                               hide_low_balance_alert_popup};
  for (const auto& routine : routines)
    EXPECT_TRUE(routine(shell));
  EXPECT_TRUE(shell.journal.empty());
  // The popup's window is absent as well, yet its event is journaled, here with the empty
  // payload's defaults.
  EXPECT_TRUE(show_low_balance_alert_popup(shell, {}));
  EXPECT_EQ(shell.journal, Journal{R"(event low-balance-alert-data {"items":[],"totalCount":0})"});
}

TEST(WindowRoutines, HiddenMainGetsTheEventThenATimerThatShowsIt) {
  auto shell = HeadlessShell::with_app_windows();
  // Neither failure may stop the routine: the event fails before the timer is set, the unminimize
  // inside the timer's work.
  shell.faults = {{"event", "ignored"}, {"unminimize main", "ignored too"}};
  ASSERT_TRUE(main_window_bring_to_front(shell));
  // The call succeeds with only the timer set; nothing is shown until the posted work runs.
  EXPECT_EQ(shell.journal, (Journal{"visible? main", "event main-window-shown null", "post 60ms"}));
  shell.journal.clear();
  shell.run_posted();
  EXPECT_EQ(shell.journal, (Journal{"show main", "unminimize main", "show main", "focus main"}));
  EXPECT_TRUE(shell.windows["main"]);

  // A failed visibility question counts as visible.
  shell.journal.clear();
  // The window really is hidden, so the missing event and timer below can only come from the
  // failed question.
  shell.windows["main"] = false;
  shell.faults = {{"visible? main", "unknown"}};
  ASSERT_TRUE(main_window_bring_to_front(shell));
  EXPECT_EQ(shell.journal, (Journal{"visible? main", "show main", "unminimize main", "show main", "focus main"}));

  // A timer that cannot be set is the routine's failure.
  shell.journal.clear();
  shell.windows["main"] = false;
  // Assigning replaces the earlier faults, so the visibility question works again and the routine
  // gets as far as the timer.
  shell.faults = {{"post", "event loop gone"}};
  EXPECT_EQ(main_window_bring_to_front(shell).error(), "event loop gone");
}

TEST(WindowRoutines, QueuedRoutinesReportFailuresOnOneStandardErrorLine) {
  struct QueueCase {
    const char* name;
    std::function<Status(Shell&, std::ostream&)> queue;
    std::string fault;
    std::string line;
  };
  // The faults sit on different steps, a show, a hide or a focus, because the line must be the
  // same whichever step of the posted work fails: the prefix, then the error text.
  const std::vector<QueueCase> cases = {
      {"show update", [](Shell& s, std::ostream& e) { return queue_show_update_window(s, {}, e); }, "focus update",
       "展示更新窗口失败: broken\n"},
      {"hide update", [](Shell& s, std::ostream& e) { return queue_hide_update_window(s, e); }, "hide update",
       "隐藏更新窗口失败: broken\n"},
      {"show force reminder", [](Shell& s, std::ostream& e) { return queue_show_force_reminder_window(s, {}, e); },
       "show force-reminder", "展示强制提醒窗口失败: broken\n"},
      {"show security notice", [](Shell& s, std::ostream& e) { return queue_show_security_notice_window(s, e); },
       "focus security-notice", "展示数据安全提示窗口失败: broken\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shell = HeadlessShell::with_app_windows();
    shell.faults = {{c.fault, "broken"}};
    std::ostringstream err;
    ASSERT_TRUE(c.queue(shell, err)); // the caller has succeeded before anything ran
    // A plain "post" has no delay, unlike the 60 ms timer above, and no window operation has run
    // yet.
    EXPECT_EQ(shell.journal, Journal{"post"});
    EXPECT_EQ(err.str(), "");
    // The failure appears only now, when the caller already has its success, which leaves the
    // stream as the only place to report it.
    shell.run_posted();
    EXPECT_EQ(err.str(), c.line);

    // Succeeding work writes nothing; a refused post is the queue routine's own error.
    shell.faults.clear();
    // Emptied so that the second run's silence can be told from the first run's line. The journal
    // is not compared again and may grow.
    err.str("");
    ASSERT_TRUE(c.queue(shell, err));
    shell.run_posted();
    EXPECT_EQ(err.str(), "");
    // Here the work never gets into the queue, so the caller receives the error directly.
    shell.faults = {{"post", "loop ended"}};
    EXPECT_EQ(c.queue(shell, err).error(), "loop ended");
  }
}

} // namespace
} // namespace quorvella::app
