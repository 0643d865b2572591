#pragma once
// The pop-ups whose data the program holds: storing, fetching and dropping it, and closing the windows.
#include "core/app/app_state.h"
#include "core/bridge/call.h"
#include "core/commands/command_context.h"
#include "core/model/command_inputs.h"

#include <optional>

namespace quorvella::commands {

// Reaches the state only after its payload was read: it waits for the state like the data reads and is then
// refused with the not-registered text. A held "required" payload is never replaced by one of another mode:
// the window shows the held one again.
bridge::Answer show_update_window(CommandContext& env, UpdateWindowPayload payload);
bridge::Answer hide_update_window(CommandContext& env, app::AppState& state, std::optional<bool> allow_required);
bridge::Answer get_update_window_payload(CommandContext& env, app::AppState& state);
bridge::Answer get_force_reminder_payload(CommandContext& env, app::AppState& state);
bridge::Answer hide_force_reminder_window(CommandContext& env, app::AppState& state);
bridge::Answer hide_security_notice_window(CommandContext& env);
bridge::Answer get_low_balance_alert_payload(CommandContext& env, app::AppState& state);
bridge::Answer hide_low_balance_alert_window(CommandContext& env, app::AppState& state);

} // namespace quorvella::commands
