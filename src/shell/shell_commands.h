#pragma once
// The shell's own commands ("plugin:<group>|<name>") that the access list grants to the application windows.
#include "core/commands/dispatcher.h"

#include <QString>
#include <functional>
#include <string>

namespace quorvella::shell {

class QtShell;
class AppWindow;

void run_shell_command(QtShell& shell, AppWindow& window, const std::string& name, const QString& args_json,
                       std::function<void(commands::Answer)> reply);

} // namespace quorvella::shell
