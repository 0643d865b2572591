/*
 * Turns shell calls into journal entries, fault lookups and, where no fault is set, changes to
 * public fields that the test can read or preset. The shared path is record, which journals before
 * it looks up the fault, so a failed call still leaves its entry while its effect is skipped. Work
 * handed to post or post_after sits in one queue until run_posted, and dialogs from open_dialog
 * wait for answer_dialog. Nothing here locks, so use from several threads needs a lock outside.
 */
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
  // The fault key leaves the arguments out: set_always_on_top("main", true) journals "on-top main
  // true" but looks up "on-top main", so one fault covers both true and false.
  journal.push_back(args.empty() ? key : key + " " + args);
  if (auto fault = faults.find(key); fault != faults.end())
    return std::unexpected(fault->second);
  return {};
}

void HeadlessShell::run_posted() {
  while (!main_thread_busy && !posted.empty()) {
    // Taken off the queue before it runs, as the work may post more. The loop condition is read
    // again after each piece, so work that sets main_thread_busy leaves the rest queued.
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
  // Only show and hide change the flag; an unknown label still succeeds and adds no window.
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
  // A window without a stored rectangle gives a default one, not an error.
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

app::Status HeadlessShell::emit_to_app_windows(app::EventText event) {
  journal.push_back("event " + std::string(event.name()) + " " + event.payload_json());
  // Looked up without the event's name, so one fault fails every event.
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
  // The delay shows up in the journal alone: the work joins the same queue as post and runs in
  // posting order. The fault key is "post" for both.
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

app::Status HeadlessShell::open_dialog(const app::MessageDialog& dialog, std::function<void(bool)> answered) {
  auto done = record("open-dialog");
  if (done)
    open_dialogs.push_back({dialog, std::move(answered)});
  return done;
}

void HeadlessShell::answer_dialog(bool accepted) {
  // At least one dialog must be open. It leaves the list before the callback runs, so the callback
  // can open another dialog.
  auto open = std::move(open_dialogs.front());
  open_dialogs.erase(open_dialogs.begin());
  open.answered(accepted);
}

app::Status HeadlessShell::build_console_window(const app::ConsoleWindowRequest& request) {
  auto done = record("build", request.label);
  if (!done)
    return done;
  // A second window with a taken label fails after its journal entry, and consoles stays as it
  // was.
  if (windows.contains(request.label))
    return std::unexpected("a window with label " + request.label + " already exists");
  consoles.push_back(request);
  windows[request.label] = true;
  return {};
}

app::Status HeadlessShell::request_close(std::string_view label) {
  auto done = record("close", std::string(label));
  if (done) {
    // Closing an unknown label succeeds. The request stays in consoles, which lists what was built
    // rather than what is open.
    if (auto it = windows.find(label); it != windows.end())
      windows.erase(it);
  }
  return done;
}

app::Status HeadlessShell::open_url(std::string_view url) {
  return record("open-url", std::string(url));
}

app::Status HeadlessShell::build_tray(app::TrayDefinition definition) {
  auto done = record("tray", definition.id);
  if (done)
    tray = std::move(definition);
  return done;
}

std::expected<bool, std::string> HeadlessShell::tray_shown() const {
  if (auto failed = record("tray?"); !failed)
    return std::unexpected(failed.error());
  return tray.has_value() && tray_host;
}

void HeadlessShell::exit(int code) {
  journal.push_back("exit " + std::to_string(code));
  exit_code = code;
}

} // namespace quorvella::testing
