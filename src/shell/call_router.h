#pragma once
// Where a page's call goes once the access check has let it through: a name with the shell's prefix to the
// shell's own commands, any other to the program's dispatcher, with the arguments read from the call's JSON
// text or taken as its bytes.
#include "core/bridge/call.h"
#include "shell/page_bridge.h"

#include <string>

namespace quorvella::shell {

class AppWindow;
class QtShell;

class CallRouter {
public:
  explicit CallRouter(QtShell& shell) : shell_(shell) {}

  // Set before the first call: the program's commands need the shell itself.
  void set_dispatcher(bridge::Dispatcher& dispatcher) { dispatcher_ = &dispatcher; }

  // The call `name` from the window `label`; `app_window` is null for console windows, which no shell command
  // reaches. `reply` is called exactly once, from any thread.
  void route(const std::string& label, AppWindow* app_window, const std::string& name, const CallBody& body,
             std::function<void(bridge::Answer)> reply) const;
  // Hands `call` to the program's commands; false when none takes it.
  bool dispatch(bridge::CommandCall& call) const { return dispatcher_ && dispatcher_->dispatch(call); }

private:
  QtShell& shell_;
  bridge::Dispatcher* dispatcher_ = nullptr;
};

} // namespace quorvella::shell
