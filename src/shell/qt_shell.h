#pragma once
// The desktop side of the core's Shell: the six application windows on one web profile, the bridge with its
// access check, events, main-thread posting, dialogs and the tray.
#include "core/app/shell.h"
#include "core/bridge/call.h"
#include "core/context/generated_context.h"
#include "shell/answer_tickets.h"
#include "shell/call_router.h"
#include "shell/main_thread_waits.h"
#include "shell/page_bridge.h"
#include "shell/startup_pacer.h"

#include <QObject>
#include <QSystemTrayIcon>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <type_traits>

class QWebEngineProfile;
class QMenu;

namespace quorvella::shell {

class AppWindow;
class ConsoleWindow;
class SchemeHandler;

class QtShell final : public QObject, public app::Shell {
  Q_OBJECT
public:
  QtShell(const context::GeneratedContext& context, std::string storage_dir);
  ~QtShell() override;

  // Where program commands go, and the storage their large answers are written into; set before the windows are
  // created (the commands need the shell itself).
  void set_dispatcher(bridge::Dispatcher& dispatcher, bridge::AnswerStorage& storage) {
    router_.set_dispatcher(dispatcher);
    answers_.keep_storage_in(storage);
  }

  // Creates the six windows in the configuration's order; only the widget is shown.
  void create_windows();
  AppWindow* window(std::string_view label) const;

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
  app::Status build_tray(app::TrayDefinition definition) override;
  std::expected<bool, std::string> tray_shown() const override;
  void exit(int code) override;
  // True from the moment the program was asked to end: a later start must not hand over to it.
  bool ending() const { return ending_; }

  // Paths the user picked in an open or save dialog during this run: the only files pages may read or write.
  void allow_path(const QString& path);
  bool path_allowed(const QString& path) const;

  // Runs `work` at once on the main thread, else hands it to the event loop.
  app::Status now_or_posted(std::function<void()> work);

private:
  QUrl page_url(std::size_t index) const;
  void load_hidden_pages();
  // A call from the page of `label`; `app_window` is null for console windows (no shell command reaches them).
  // Checks its access, tells the pacer of the first page's calls and hands it to the router with its reply.
  void handle_call(const std::string& label, QWebEnginePage& page, AppWindow* app_window, PageBridge& bridge,
                   const QString& id, const QString& name, const CallBody& body);
  // Hands an address a console page tried to leave its station for to the link confirmation, as from that window.
  void ask_to_open(const std::string& label, const QUrl& url, std::string_view reason);
  // Runs `work` on the main thread and waits for its result.
  template <class T = void>
  std::expected<T, std::string>
  on_main_and_wait(std::type_identity_t<std::function<std::expected<T, std::string>()>> work) const;
  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

  const context::GeneratedContext& context_;
  CallRouter router_{*this};
  std::thread::id main_thread_;
  std::atomic<bool> loop_running_{true};
  std::atomic<bool> ending_{false};
  mutable MainThreadWaits waits_; // threads waiting for the main thread; the loop's end ends them
  AnswerTickets answers_;         // large answers waiting for their pages
  QWebEngineProfile* profile_ = nullptr;
  SchemeHandler* scheme_handler_ = nullptr;
  mutable std::mutex windows_mutex_;
  std::map<std::string, AppWindow*, std::less<>> windows_;
  std::vector<AppWindow*> ordered_;
  StartupPacer pacer_{[this] { load_hidden_pages(); }};
  // Console windows by label (under `windows_mutex_`, freed at a close request) and, on the main thread only, the
  // living ones by serial number.
  std::map<std::string, std::uint64_t, std::less<>> console_labels_;
  std::map<std::uint64_t, ConsoleWindow*> consoles_;
  std::uint64_t next_console_ = 1;
  mutable std::mutex paths_mutex_;
  std::set<QString> allowed_paths_;
  std::unique_ptr<QMenu> tray_menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
};

} // namespace quorvella::shell
