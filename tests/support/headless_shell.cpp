#include "support/headless_shell.h"

namespace quorvella::testing {
namespace {

const char* op_name(app::WindowOp op) {
  switch (op) {
  case app::WindowOp::show:
    return "show";
  case app::WindowOp::hide:
    return "hide";
  case app::WindowOp::minimize:
    return "minimize";
  case app::WindowOp::unminimize:
    return "unminimize";
  case app::WindowOp::center:
    return "center";
  case app::WindowOp::set_focus:
    return "focus";
  }
  return "?";
}

} // namespace

HeadlessShell HeadlessShell::with_app_windows() {
  HeadlessShell shell;
  for (const char* label : {"widget", "main", "update", "security-notice", "force-reminder", "low-balance-alert"})
    shell.windows[label] = false;
  shell.windows["widget"] = true;
  return shell;
}

app::Status HeadlessShell::record(std::string key, std::string args) const {
  journal.push_back(args.empty() ? key : key + " " + args);
  if (auto fault = faults.find(key); fault != faults.end())
    return std::unexpected(fault->second);
  return {};
}

void HeadlessShell::run_posted() {
  while (!posted.empty()) {
    auto work = std::move(posted.front());
    posted.pop_front();
    work();
  }
}

bool HeadlessShell::has_window(std::string_view label) const {
  return windows.contains(label);
}

std::expected<bool, std::string> HeadlessShell::is_visible(std::string_view label) const {
  if (auto failed = record("visible? " + std::string(label)); !failed)
    return std::unexpected(failed.error());
  return windows.find(label)->second;
}

app::Status HeadlessShell::window_op(std::string_view label, app::WindowOp op) {
  auto done = record(std::string(op_name(op)) + " " + std::string(label));
  if (done && windows.contains(label)) {
    if (op == app::WindowOp::show)
      windows.find(label)->second = true;
    if (op == app::WindowOp::hide)
      windows.find(label)->second = false;
  }
  return done;
}

app::Status HeadlessShell::set_always_on_top(std::string_view label, bool on) {
  return record("on-top " + std::string(label), on ? "true" : "false");
}

std::expected<app::PixelRect, std::string> HeadlessShell::outer_geometry(std::string_view label) const {
  if (auto failed = record("geometry? " + std::string(label)); !failed)
    return std::unexpected(failed.error());
  auto found = geometry.find(label);
  return found == geometry.end() ? app::PixelRect{} : found->second;
}

std::expected<std::vector<app::PixelRect>, std::string> HeadlessShell::monitors() const {
  if (auto failed = record("monitors?"); !failed)
    return std::unexpected(failed.error());
  return screens;
}

app::Status HeadlessShell::set_position(std::string_view label, std::int32_t x, std::int32_t y) {
  auto done = record("move " + std::string(label), std::to_string(x) + " " + std::to_string(y));
  if (done) {
    auto& rect = geometry[std::string(label)];
    rect.x = x;
    rect.y = y;
  }
  return done;
}

app::Status HeadlessShell::emit_to_app_windows(std::string_view event, std::string payload_json) {
  journal.push_back("event " + std::string(event) + " " + payload_json);
  if (auto fault = faults.find("event"); fault != faults.end())
    return std::unexpected(fault->second);
  return {};
}

app::Status HeadlessShell::post(std::function<void()> work) {
  auto done = record("post");
  if (done)
    posted.push_back(std::move(work));
  return done;
}

app::Status HeadlessShell::post_after(std::chrono::milliseconds delay, std::function<void()> work) {
  auto done = record("post", std::to_string(delay.count()) + "ms");
  if (done)
    posted.push_back(std::move(work));
  return done;
}

std::expected<bool, std::string> HeadlessShell::message_dialog(const app::MessageDialog& dialog) {
  if (auto failed = record("dialog", dialog.message); !failed)
    return std::unexpected(failed.error());
  return dialog_answer;
}

app::Status HeadlessShell::build_tray(app::TrayDefinition definition) {
  auto done = record("tray", definition.id);
  if (done)
    tray = std::move(definition);
  return done;
}

void HeadlessShell::exit(int code) {
  journal.push_back("exit " + std::to_string(code));
  exit_code = code;
}

} // namespace quorvella::testing
