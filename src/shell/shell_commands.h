#pragma once
// The shell's own commands ("plugin:<group>|<name>") that the access list grants to the application windows.
#include "core/bridge/call.h"
#include "core/json/value.h"

#include <functional>
#include <string>

namespace quorvella::shell {

class QtShell;
class AppWindow;

// `args` is the call's argument object.
void run_shell_command(QtShell& shell, AppWindow& window, const std::string& name, const json::Value& args,
                       std::function<void(bridge::Answer)> reply);

} // namespace quorvella::shell
