/*
 * Turns requests such as "show this pop-up" into ordered window operations on the shell, after
 * checking that the labelled window exists. The direct routines run in the caller's thread and
 * return the status of the step that decides the outcome; steps whose result is cast to void are
 * best effort. The queue routines wrap a direct one in a closure and post it to the main thread,
 * where a failure can only be written to the error stream. No state is kept between calls.
 */
#include "core/app/window_routines.h"

#include "core/app/events.h"
#include "core/context/window_labels.h"
#include "core/text/fill.h"

#include <chrono>
#include <optional>

namespace quorvella::app {

namespace labels = context::labels;

namespace {

constexpr auto hidden_main_delay = std::chrono::milliseconds(60);

// The lookup comes first, so a missing window gives success and the shell is never asked to
// operate on it.
Status single_op(Shell& shell, std::string_view label, WindowOp op) {
  if (!shell.has_window(label))
    return {};
  return shell.window_op(label, op);
}

// Centring comes before showing, so the pop-up does not appear in its old place and then jump.
// Only the show and the focus decide the result, and a failed show skips the focus.
Status show_popup(Shell& shell, std::string_view label) {
  if (!shell.has_window(label))
    return {};
  (void)shell.window_op(label, WindowOp::unminimize);
  (void)shell.window_op(label, WindowOp::center);
  if (auto shown = shell.window_op(label, WindowOp::show); !shown)
    return shown;
  return shell.window_op(label, WindowOp::set_focus);
}

// The first show and the un-minimise may fail without consequence; the second show decides whether
// the routine goes on to the focus.
Status show_and_focus_main(Shell& shell) {
  (void)shell.window_op(labels::main, WindowOp::show);
  (void)shell.window_op(labels::main, WindowOp::unminimize);
  if (auto shown = shell.window_op(labels::main, WindowOp::show); !shown)
    return shown;
  return shell.window_op(labels::main, WindowOp::set_focus);
}

// The work runs after this call has returned, holding `message` as a view and `err` as a
// reference: pass a string literal and a stream that outlives the event loop. The `{}` in
// `message` takes the error text, so a routine failing with "x" under "隐藏更新窗口失败: {}" writes
// "隐藏更新窗口失败: x".
Status post_reporting(Shell& shell, std::ostream& err, std::string_view message, std::function<Status()> routine) {
  return shell.post([&err, message, routine = std::move(routine)] {
    if (auto done = routine(); !done)
      err << text::fill(message, {done.error()}) << '\n';
  });
}

} // namespace

Status set_main_always_on_top(Shell& shell, bool value) {
  if (!shell.has_window(labels::main))
    return {};
  return shell.set_always_on_top(labels::main, value);
}

Status set_widget_visible(Shell& shell, bool visible) {
  if (!shell.has_window(labels::widget))
    return {};
  if (!visible)
    return shell.window_op(labels::widget, WindowOp::hide);
  if (auto shown = shell.window_op(labels::widget, WindowOp::show); !shown)
    return shown;
  // Requested again after every successful show; hiding leaves the setting as it was.
  return shell.set_always_on_top(labels::widget, true);
}

Status main_window_hide(Shell& shell) {
  return single_op(shell, labels::main, WindowOp::hide);
}
Status main_window_minimize(Shell& shell) {
  return single_op(shell, labels::main, WindowOp::minimize);
}

Status main_window_close(Shell& shell, const std::function<void()>& exit) {
  if (!shell.has_window(labels::main))
    return {};
  // A failed question counts as a tray on screen: the window is only hidden.
  if (shell.tray_shown().value_or(true))
    return main_window_hide(shell);
  // Reached only when the shell definitely answers that no tray icon is on screen. A missing main
  // window returns earlier, without calling `exit`.
  exit();
  return {};
}

Status main_window_bring_to_front(Shell& shell) {
  if (!shell.has_window(labels::main))
    return {};
  // A failed question counts as visible: no event and no wait.
  if (shell.is_visible(labels::main).value_or(true))
    return show_and_focus_main(shell);
  (void)emit(shell, events::main_window_shown, nullptr);
  // The window is looked up again because it may have gone during the delay. The returned status
  // says only whether the timer was accepted; a failure inside it is dropped.
  return shell.post_after(hidden_main_delay, [&shell] {
    if (shell.has_window(labels::main))
      (void)show_and_focus_main(shell);
  });
}

// A pop-up's data event goes out before the window is looked up, so the pages get it even without the window.
Status show_update_popup(Shell& shell, const UpdateWindowPayload& payload) {
  (void)emit(shell, events::update_popup_data, payload);
  return show_popup(shell, labels::update);
}
Status hide_update_popup(Shell& shell) {
  return single_op(shell, labels::update, WindowOp::hide);
}

Status show_force_reminder_popup(Shell& shell, const ForceReminderPayload& payload) {
  (void)emit(shell, events::force_reminder_data, payload);
  return show_popup(shell, labels::force_reminder);
}
Status hide_force_reminder_popup(Shell& shell) {
  return single_op(shell, labels::force_reminder, WindowOp::hide);
}

Status show_security_notice_popup(Shell& shell) {
  return show_popup(shell, labels::security_notice);
}
Status hide_security_notice_popup(Shell& shell) {
  return single_op(shell, labels::security_notice, WindowOp::hide);
}

Status show_low_balance_alert_popup(Shell& shell, const LowBalanceAlertPayload& payload) {
  (void)emit(shell, events::low_balance_alert_data, payload);
  return show_popup(shell, labels::low_balance_alert);
}
Status hide_low_balance_alert_popup(Shell& shell) {
  return single_op(shell, labels::low_balance_alert, WindowOp::hide);
}

Status queue_show_update_window(Shell& shell, UpdateWindowPayload payload, std::ostream& err) {
  // The payload moves into the closure, since the caller's copy may be gone when the main thread
  // gets to it.
  return post_reporting(shell, err, "展示更新窗口失败: {}",
                        [&shell, payload = std::move(payload)] { return show_update_popup(shell, payload); });
}

Status queue_hide_update_window(Shell& shell, std::ostream& err) {
  return post_reporting(shell, err, "隐藏更新窗口失败: {}", [&shell] { return hide_update_popup(shell); });
}

Status queue_show_force_reminder_window(Shell& shell, ForceReminderPayload payload, std::ostream& err) {
  return post_reporting(shell, err, "展示强制提醒窗口失败: {}",
                        [&shell, payload = std::move(payload)] { return show_force_reminder_popup(shell, payload); });
}

Status queue_show_security_notice_window(Shell& shell, std::ostream& err) {
  return post_reporting(shell, err, "展示数据安全提示窗口失败: {}",
                        [&shell] { return show_security_notice_popup(shell); });
}

} // namespace quorvella::app
