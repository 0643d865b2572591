#pragma once
// The two commands of the station console: opening it, and confirming a link its guard stopped.
#include "core/bridge/call.h"
#include "core/commands/command_context.h"

#include <functional>
#include <string>

namespace quorvella::commands {

bridge::Answer open_station_console(CommandContext& env, std::string id, app::AppState& state);

// Reads "url", "stationName" and "reason", then answers through `reply` once the user has answered (or at once).
void confirm_open_external_url(CommandContext& env, const bridge::CommandCall& call,
                               std::function<void(bridge::Answer)> reply);

} // namespace quorvella::commands
