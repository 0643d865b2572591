/*
 * Runs the refreshes a user asks for and answers with the data as it stands afterwards. The data
 * lock is held while copying inputs and while merging, but not during the requests and retry
 * pauses between, so the station can be edited or deleted meanwhile; the merge copes with both.
 */
#include "core/refresh/refresh_commands.h"

#include "core/refresh/merge.h"
#include "core/refresh/refresh_loop.h"
#include "core/refresh/refresh_stations.h"

#include <algorithm>

namespace quorvella::refresh {
namespace {

std::string answer_data(app::AppState& state) {
  auto data = state.app_data->lock();
  return app_data_to_json(*data);
}

} // namespace

bridge::Answer refresh_station(const RefreshContext& env, app::AppState& state, std::string_view id) {
  Station station;
  AppSettings settings;
  {
    auto data = state.app_data->lock();
    auto it = std::ranges::find(data->stations, id, &Station::id);
    if (it == data->stations.end())
      return std::unexpected(std::string("未找到中转站"));
    // Copied because the iterator is no longer protected once the lock is released.
    station = *it;
    settings = data->settings;
  }
  const RefreshResult result =
      refresh_station_with_retry(env.provider, env.runtime, env.store.platform, station, settings);
  // An existing hold does not stop this refresh; the new value is recorded for the loop's
  // automatic passes.
  state.refresh_holds.set(station.id, result.hold_until);
  std::vector<LowBalanceAlert> alerts;
  {
    auto data = state.app_data->lock();
    auto merged = apply_refresh_result(env, data, state.store_path, station, result, true);
    if (!merged)
      return std::unexpected(merged.error());
    if (*merged)
      alerts.push_back(std::move(**merged));
  }
  // Called after the block above has released the data lock, since it takes that lock itself.
  if (auto shown = raise_low_balance_alerts(env, state, std::move(alerts)); !shown)
    return std::unexpected(shown.error());
  return answer_data(state);
}

bridge::Answer refresh_all(const RefreshContext& env, app::AppState& state) {
  if (auto done = refresh_enabled_stations(env, state, Asked::by_user); !done)
    return std::unexpected(done.error());
  return answer_data(state);
}

} // namespace quorvella::refresh
