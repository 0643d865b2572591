#pragma once
// The background refresh: a pass over the enabled stations, then a pause of max(globalRefreshIntervalSec, 15)
// seconds read after the pass, for the life of the process.
#include "core/app/app_state.h"
#include "core/refresh/refresh_context.h"

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace quorvella::refresh {

// Copies of the enabled stations, in list order.
std::vector<Station> enabled_stations(const std::vector<Station>& stations);

std::chrono::milliseconds refresh_pause(std::uint64_t interval_secs);

// Who asked for a refresh: the loop skips the stations that asked for a pause, the user's refresh still asks them.
enum class Asked { automatically, by_user };

// The enabled stations (less the held ones when asked automatically) and the settings copied under the data lock,
// then refreshed: `refresh_stations`'s result. A skipped station keeps its last snapshot.
std::expected<void, std::string> refresh_enabled_stations(const RefreshContext& env, app::AppState& state, Asked asked);

// One automatic pass of the loop: its error is dropped.
void refresh_pass(const RefreshContext& env, app::AppState& state);

// Never returns.
[[noreturn]] void refresh_loop(const RefreshContext& env, app::AppState& state);

// Starts the loop as a task of its own; nobody waits for it. What `env` refers to must outlive it.
void start_refresh_loop(const RefreshContext& env, std::shared_ptr<app::AppState> state);

} // namespace quorvella::refresh
