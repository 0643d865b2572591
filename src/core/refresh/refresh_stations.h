#pragma once
// Refreshing a list of stations: one task per station in chunks of clamp(refreshConcurrency, 1, 10), results merged
// one by one in the order the tasks started, the next chunk only after the previous one is merged, and at the end
// one alert window for the new low-balance alerts of the whole list. Results that have come in by the time the one
// before them is merged are merged with it and share its save, so a chunk whose replies arrive together writes the
// store once, not once per station; each result's events still follow the save that holds it, in merge order.
#include "core/app/app_state.h"
#include "core/refresh/refresh_context.h"

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

namespace quorvella::refresh {

std::size_t refresh_chunk_size(const AppSettings& settings);

// A task that ends abnormally stops the call with its text (its chunk's later results are dropped, no alert is
// shown). A failed save does not: the remaining results still merge and save, the alerts of the merges that saved
// are shown, and the first save error is returned at the end.
std::expected<void, std::string> refresh_stations(const RefreshContext& env, app::AppState& state,
                                                  const std::vector<Station>& stations, const AppSettings& settings,
                                                  bool always_announce);

// Enters the alerts' stations in the alerted set, drops the alerts of stations that alerted already, stores the
// rest (sorted) for the window and shows it. Takes the data lock, then the alert slot, one after the other.
std::expected<void, std::string> raise_low_balance_alerts(const RefreshContext& env, app::AppState& state,
                                                          std::vector<LowBalanceAlert> alerts);

} // namespace quorvella::refresh
