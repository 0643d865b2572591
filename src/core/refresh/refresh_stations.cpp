#include "core/refresh/refresh_stations.h"

#include "core/app/window_routines.h"
#include "core/refresh/low_balance.h"
#include "core/refresh/merge.h"

#include <algorithm>
#include <optional>

namespace quorvella::refresh {

std::size_t refresh_chunk_size(const AppSettings& settings) {
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(settings.refreshConcurrency, 1, 10));
}

std::expected<void, std::string> raise_low_balance_alerts(const RefreshContext& env, app::AppState& state,
                                                          std::vector<LowBalanceAlert> alerts) {
  {
    auto data = state.app_data->lock();
    std::erase_if(alerts, [&data](const LowBalanceAlert& a) { return !data.mark_alerted(a.stationId); });
  }
  if (alerts.empty())
    return {};
  sort_low_balance_alerts(alerts);
  LowBalanceAlertPayload payload{std::move(alerts), 0};
  payload.totalCount = payload.items.size();
  state.low_balance_alert.set(payload);
  return app::show_low_balance_alert_popup(env.shell, serialize_low_balance_alert_payload(payload));
}

std::expected<void, std::string> refresh_stations(const RefreshContext& env, app::AppState& state,
                                                  const std::vector<Station>& stations, const AppSettings& settings,
                                                  bool always_announce) {
  const std::size_t n = refresh_chunk_size(settings);
  std::vector<LowBalanceAlert> alerts;
  std::optional<std::string> save_error;
  for (std::size_t begin = 0; begin < stations.size(); begin += n) {
    const std::size_t end = std::min(stations.size(), begin + n);
    std::vector<runtime::TaskHandle<RefreshResult>> tasks;
    for (std::size_t i = begin; i < end; ++i)
      tasks.push_back(
          env.runtime.spawn("refresh station " + stations[i].id,
                            [&provider = env.provider, &runtime = env.runtime, station = stations[i], settings] {
                              return refresh_station_with_retry(provider, runtime, station, settings);
                            }));
    for (std::size_t i = begin; i < end; ++i) {
      auto result = tasks[i - begin].join();
      if (!result)
        return std::unexpected(result.error()); // the chunk's other tasks run to their end unheeded
      auto data = state.app_data->lock();
      auto merged = apply_refresh_result(env, data, state.store_path, stations[i], *result, always_announce);
      if (!merged) {
        if (!save_error)
          save_error = merged.error();
      } else if (*merged) {
        alerts.push_back(std::move(**merged));
      }
    }
  }
  auto shown = raise_low_balance_alerts(env, state, std::move(alerts));
  if (save_error)
    return std::unexpected(*save_error);
  return shown;
}

} // namespace quorvella::refresh
