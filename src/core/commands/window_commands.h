#pragma once
// Moving, showing and hiding the program's windows, and ending the program. None uses the shared state.
#include "core/bridge/call.h"
#include "core/commands/command_context.h"

#include <optional>

namespace quorvella::commands {

bridge::Answer snap_to_edge(CommandContext& env, std::optional<bool> auto_hide);
bridge::Answer set_always_on_top(CommandContext& env, bool value);
bridge::Answer show_main_window(CommandContext& env);
bridge::Answer hide_main_window(CommandContext& env);
bridge::Answer request_app_exit(CommandContext& env);

} // namespace quorvella::commands
