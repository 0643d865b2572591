#pragma once
// A Shell without a desktop: windows are names with a visible flag, every call is written to a journal,
// posted work waits in a queue until the test runs it, and any operation can be made to fail.
#include "core/app/shell.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvella::testing {

class HeadlessShell : public app::Shell {
public:
  // Journal entries: "show main", "hide widget", "on-top main true", "visible? main", "event stations-changed null",
  // "post", "post 60ms", "dialog", "tray menu-bar", "exit 0", "open-dialog", "build console-1", "close console-1",
  // "open-url https://a.example/", "geometry? widget", "monitors?", "move widget 8 0", "tray?".
  mutable std::vector<std::string> journal;
  std::map<std::string, bool, std::less<>> windows;            // label -> visible
  std::map<std::string, app::PixelRect, std::less<>> geometry; // label -> outer rectangle; moves change it
  std::vector<app::PixelRect> screens;
  // Faults by journal entry without arguments ("show main", "on-top widget", "visible? main", "event",
  // "post", "tray", "tray?", "dialog", "geometry? widget", "monitors?", "move widget"): the call fails with the
  // mapped text.
  std::map<std::string, std::string, std::less<>> faults;
  std::deque<std::function<void()>> posted;
  // The main thread is busy elsewhere (loading pages, say): `run_posted` leaves the posted work waiting.
  bool main_thread_busy = false;
  std::optional<app::TrayDefinition> tray;
  bool tray_host = true; // a built tray icon is on screen
  std::optional<int> exit_code;
  bool dialog_answer = true;
  // Console windows built, in order; their labels join `windows` (visible) until a close request.
  std::vector<app::ConsoleWindowRequest> consoles;
  // Dialogs opened without waiting, each with its answer callback, until the test answers it.
  struct OpenDialog {
    app::MessageDialog dialog;
    std::function<void(bool)> answered;
  };
  std::vector<OpenDialog> open_dialogs;

  // The six application windows, only the widget visible.
  static HeadlessShell with_app_windows();

  // Runs the posted work, including work posted while running, in order; nothing while the main thread is busy.
  void run_posted();

  bool has_window(std::string_view label) const override;
  std::expected<bool, std::string> is_visible(std::string_view label) const override;
  app::Status window_op(std::string_view label, app::WindowOp op) override;
  app::Status set_always_on_top(std::string_view label, bool on) override;
  std::expected<app::PixelRect, std::string> outer_geometry(std::string_view label) const override;
  std::expected<std::vector<app::PixelRect>, std::string> monitors() const override;
  app::Status set_position(std::string_view label, std::int32_t x, std::int32_t y) override;
  app::Status emit_to_app_windows(app::EventText event) override;
  app::Status post(std::function<void()> work) override;
  app::Status post_after(std::chrono::milliseconds delay, std::function<void()> work) override;
  std::expected<bool, std::string> message_dialog(const app::MessageDialog& dialog) override;
  app::Status open_dialog(const app::MessageDialog& dialog, std::function<void(bool)> answered) override;
  app::Status build_console_window(const app::ConsoleWindowRequest& request) override;
  app::Status request_close(std::string_view label) override;
  app::Status open_url(std::string_view url) override;

  // Answers the oldest open dialog, as the main thread would.
  void answer_dialog(bool accepted);
  app::Status build_tray(app::TrayDefinition definition) override;
  std::expected<bool, std::string> tray_shown() const override;
  void exit(int code) override;

private:
  app::Status record(std::string key, std::string args = {}) const;
};

} // namespace quorvella::testing
