#pragma once
// Window routines by label. None keeps a window object: each looks its window up when it runs, and a
// window that does not exist is no error. A pop-up's payload goes to the pages as its data event.
#include "core/app/shell.h"
#include "core/model/command_inputs.h"
#include "core/model/force_reminder_payload.h"
#include "core/model/low_balance_alert.h"

#include <functional>
#include <iostream>
#include <string>

namespace quorvella::app {

Status set_main_always_on_top(Shell& shell, bool value);
Status set_widget_visible(Shell& shell, bool visible);
Status main_window_hide(Shell& shell);
Status main_window_minimize(Shell& shell);
// Closing the main window hides it while the tray icon leads back to it. With no tray icon on screen nothing would
// be left to end the program, so `exit` ends it instead, as the tray's "退出" would.
Status main_window_close(Shell& shell, const std::function<void()>& exit);

// Shows, un-minimises and focuses "main". When it was hidden, the pages first get "main-window-shown" and
// the window comes 60 ms later from a main-thread timer (the pages get a moment to redraw; nothing sleeps).
Status main_window_bring_to_front(Shell& shell);

Status show_update_popup(Shell& shell, const UpdateWindowPayload& payload);
Status hide_update_popup(Shell& shell);
Status show_force_reminder_popup(Shell& shell, const ForceReminderPayload& payload);
Status hide_force_reminder_popup(Shell& shell);
Status show_security_notice_popup(Shell& shell);
Status hide_security_notice_popup(Shell& shell);
Status show_low_balance_alert_popup(Shell& shell, const LowBalanceAlertPayload& payload);
Status hide_low_balance_alert_popup(Shell& shell);

// Post the routine to the main thread and return at once; only a failure to post comes back. A failure of
// the posted routine is written to `err` as one line.
Status queue_show_update_window(Shell& shell, UpdateWindowPayload payload, std::ostream& err = std::cerr);
Status queue_hide_update_window(Shell& shell, std::ostream& err = std::cerr);
Status queue_show_force_reminder_window(Shell& shell, ForceReminderPayload payload, std::ostream& err = std::cerr);
Status queue_show_security_notice_window(Shell& shell, std::ostream& err = std::cerr);

} // namespace quorvella::app
