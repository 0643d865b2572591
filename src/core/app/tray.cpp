/*
 * Hands the shell a tray definition whose two callbacks turn icon clicks and menu choices into
 * either the main window coming forward or the program's exit.
 */
#include "core/app/tray.h"

#include "core/app/app_exit.h"
#include "core/app/window_routines.h"

namespace quorvella::app {

Status build_tray_menu(Shell& shell, const StateRegistry& registry) {
  TrayDefinition tray;
  tray.id = "menu-bar";
  tray.icon_file = tray_icon_file;
  tray.items = {{"show_main", "打开主界面"}, {"quit", "退出"}};
  // Both callbacks hold references, so `shell` and `registry` must outlive the tray icon.
  tray.on_icon_event = [&shell](const TrayIconEvent& event) { on_tray_icon_event(shell, event); };
  tray.on_menu_item = [&shell, &registry](std::string_view id) { on_tray_menu_event(shell, registry, id); };
  return shell.build_tray(std::move(tray));
}

void on_tray_icon_event(Shell& shell, const TrayIconEvent& event) {
  // A click can be reported for the press and again for the release; acting on the release alone
  // raises the window once.
  if (event.kind == TrayIconEvent::Kind::click && event.button == TrayIconEvent::Button::left && event.released)
    (void)main_window_bring_to_front(shell);
}

void on_tray_menu_event(Shell& shell, const StateRegistry& registry, std::string_view item_id) {
  if (item_id == "quit")
    exit_app(shell, registry, 0);
  else if (item_id == "show_main")
    (void)main_window_bring_to_front(shell);
}

void on_second_instance(Shell& shell) {
  (void)main_window_bring_to_front(shell);
}

} // namespace quorvella::app
