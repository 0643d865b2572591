#pragma once
// Replacing the settings, or the whole document from an import: the windows follow the new settings first, the
// store second, and only when both worked does the live data change; otherwise the old settings are applied again.
#include "core/app/app_state.h"
#include "core/bridge/call.h"
#include "core/commands/command_context.h"
#include "core/model/command_inputs.h"

namespace quorvella::commands {

bridge::Answer save_settings(CommandContext& env, AppSettings settings, app::AppState& state);
bridge::Answer import_app_data(CommandContext& env, AppDataImport input, app::AppState& state);

} // namespace quorvella::commands
