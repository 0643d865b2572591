#pragma once
// Removing a station with everything the data holds about it, and putting the stations in a new order.
#include "core/app/app_state.h"
#include "core/bridge/call.h"
#include "core/commands/command_context.h"

#include <string>
#include <vector>

namespace quorvella::commands {

bridge::Answer delete_station(CommandContext& env, std::string id, app::AppState& state);
bridge::Answer reorder_stations(CommandContext& env, std::vector<std::string> station_ids, app::AppState& state);

// The named stations first, in the order of each id's first mention, then the others in their old order.
// Every station with a named id moves at that id's first mention (ids are meant to be unique, but a list
// that breaks this loses no record).
std::vector<Station> reordered_stations(std::vector<Station> stations, const std::vector<std::string>& ids);

} // namespace quorvella::commands
