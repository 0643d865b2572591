#pragma once
// The tray icon "menu-bar" with its two items, and the single-instance hand-over: both lead back to the
// main window.
#include "core/app/app_state.h"
#include "core/app/shell.h"

#include <string_view>

namespace quorvella::app {

inline constexpr std::string_view tray_icon_file = "icons/tray-windows.png";

// Builds the tray icon with "打开主界面" and "退出"; the icon file must exist and decode. "退出" ends the program
// through `exit_app`, which looks for a running save in the registered state.
Status build_tray_menu(Shell& shell, const StateRegistry& registry);

void on_tray_icon_event(Shell& shell, const TrayIconEvent& event);
void on_tray_menu_event(Shell& shell, const StateRegistry& registry, std::string_view item_id);
// A second start of the program handed over; its arguments are not used.
void on_second_instance(Shell& shell);

} // namespace quorvella::app
