/*
 * Wraps a HeadlessShell and takes one mutex around each use of it, so its journal, windows and
 * queues stay consistent when tasks call from several threads. Shell methods run inside locked,
 * while the test's accessors lock for themselves and hand out copies. Posted work and open dialogs
 * are stored in the wrapped shell, but no method here runs or answers them. The event hook is the
 * one step that runs outside the lock.
 */
#pragma once
// A HeadlessShell that many tasks may call at once: every call goes through one lock.
#include "support/headless_shell.h"

#include <functional>
#include <mutex>

namespace quorvella::testing {

class LockedShell final : public app::Shell {
  // The mutex is not recursive, so `f` must not call back into this LockedShell. The return value
  // is built before the guard lets go, so a result is copied out of inner_ under the lock.
  template <class F> auto locked(F f) const -> decltype(f()) {
    std::lock_guard lock(mutex_);
    return f();
  }

public:
  LockedShell() : inner_(HeadlessShell::with_app_windows()) {}

  // A copy, so a test can walk through it while other tasks add entries.
  std::vector<std::string> journal() const {
    std::lock_guard lock(mutex_);
    return inner_.journal;
  }
  void clear_journal() {
    std::lock_guard lock(mutex_);
    inner_.journal.clear();
  }
  // Applies to calls that take the lock after this one.
  void set_fault(const std::string& key, const std::string& text) {
    std::lock_guard lock(mutex_);
    inner_.faults[key] = text;
  }
  std::optional<app::TrayDefinition> tray() const {
    std::lock_guard lock(mutex_);
    return inner_.tray;
  }
  std::optional<int> exit_code() const {
    std::lock_guard lock(mutex_);
    return inner_.exit_code;
  }

  bool has_window(std::string_view label) const override {
    return locked([&] { return inner_.has_window(label); });
  }
  std::expected<bool, std::string> is_visible(std::string_view label) const override {
    return locked([&] { return inner_.is_visible(label); });
  }
  app::Status window_op(std::string_view label, app::WindowOp op) override {
    return locked([&] { return inner_.window_op(label, op); });
  }
  app::Status set_always_on_top(std::string_view label, bool on) override {
    return locked([&] { return inner_.set_always_on_top(label, on); });
  }
  std::expected<app::PixelRect, std::string> outer_geometry(std::string_view label) const override {
    return locked([&] { return inner_.outer_geometry(label); });
  }
  std::expected<std::vector<app::PixelRect>, std::string> monitors() const override {
    return locked([&] { return inner_.monitors(); });
  }
  app::Status set_position(std::string_view label, std::int32_t x, std::int32_t y) override {
    return locked([&] { return inner_.set_position(label, x, y); });
  }
  app::Status emit_to_app_windows(app::EventText event) override {
    // Called before the lock is taken, so the hook may read journal() or call other methods of
    // this shell without deadlock. on_event itself is read without the lock: set it before other
    // threads send events. With two senders at once, the journal order can differ from the order
    // in which the hooks ran.
    if (on_event)
      on_event(event.name(), event.payload_json());
    return locked([&] { return inner_.emit_to_app_windows(std::move(event)); });
  }
  // Runs on the sender's thread before each event is journaled, to look at the world as the event leaves.
  std::function<void(std::string_view event, const std::string& payload_json)> on_event;
  app::Status post(std::function<void()> work) override {
    return locked([&] { return inner_.post(std::move(work)); });
  }
  app::Status post_after(std::chrono::milliseconds delay, std::function<void()> work) override {
    return locked([&] { return inner_.post_after(delay, std::move(work)); });
  }
  std::expected<bool, std::string> message_dialog(const app::MessageDialog& dialog) override {
    return locked([&] { return inner_.message_dialog(dialog); });
  }
  app::Status open_dialog(const app::MessageDialog& dialog, std::function<void(bool)> answered) override {
    return locked([&] { return inner_.open_dialog(dialog, std::move(answered)); });
  }
  app::Status build_console_window(const app::ConsoleWindowRequest& request) override {
    return locked([&] { return inner_.build_console_window(request); });
  }
  app::Status request_close(std::string_view label) override {
    return locked([&] { return inner_.request_close(label); });
  }
  app::Status open_url(std::string_view url) override {
    return locked([&] { return inner_.open_url(url); });
  }
  app::Status build_tray(app::TrayDefinition definition) override {
    return locked([&] { return inner_.build_tray(std::move(definition)); });
  }
  std::expected<bool, std::string> tray_shown() const override {
    return locked([&] { return inner_.tray_shown(); });
  }
  void exit(int code) override {
    locked([&] { inner_.exit(code); });
  }

private:
  // Mutable so that const queries can lock too; they need it, since HeadlessShell journals queries
  // such as is_visible.
  mutable std::mutex mutex_;
  mutable HeadlessShell inner_;
};

} // namespace quorvella::testing
