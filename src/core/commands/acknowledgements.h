#pragma once
// The user confirms the forced reminder or the data-security notice: the confirmation is stored, the window closed.
#include "core/app/app_state.h"
#include "core/bridge/call.h"
#include "core/commands/command_context.h"

namespace quorvella::commands {

bridge::Answer acknowledge_force_reminder(CommandContext& env, app::AppState& state);
bridge::Answer acknowledge_security_notice(CommandContext& env, app::AppState& state);

} // namespace quorvella::commands
