#pragma once
// The user confirms the forced reminder or the data-security notice: the confirmation is stored, the window closed.
#include "core/app/app_state.h"
#include "core/commands/command_env.h"
#include "core/commands/dispatcher.h"

namespace quorvella::commands {

Answer acknowledge_force_reminder(CommandEnv& env, app::AppState& state);
Answer acknowledge_security_notice(CommandEnv& env, app::AppState& state);

} // namespace quorvella::commands
