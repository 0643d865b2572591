#pragma once
// Moving, showing and hiding the program's windows, and ending the program. None uses the shared state.
#include "core/commands/command_env.h"
#include "core/commands/dispatcher.h"

#include <optional>

namespace quorvella::commands {

Answer snap_to_edge(CommandEnv& env, std::optional<bool> auto_hide);
Answer set_always_on_top(CommandEnv& env, bool value);
Answer show_main_window(CommandEnv& env);
Answer hide_main_window(CommandEnv& env);
Answer request_app_exit(CommandEnv& env);

} // namespace quorvella::commands
