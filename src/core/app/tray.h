#pragma once
// The tray icon "menu-bar" with its two items, and the single-instance hand-over: both lead back to the
// main window.
#include "core/app/shell.h"

#include <string_view>

namespace quorvella::app {

inline constexpr std::string_view tray_icon_file = "icons/tray-windows.png";

// Builds the tray icon with "打开主界面" and "退出"; the icon file must exist and decode.
Status build_tray_menu(Shell& shell);

void on_tray_icon_event(Shell& shell, const TrayIconEvent& event);
void on_tray_menu_event(Shell& shell, std::string_view item_id);
// A second start of the program handed over; its arguments are not used.
void on_second_instance(Shell& shell);

} // namespace quorvella::app
