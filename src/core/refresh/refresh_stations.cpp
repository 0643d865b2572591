/*
 * Refreshes stations in parallel but merges their results on the calling thread. Each task works
 * on its own copies and never touches the live data; the caller joins tasks in start order, then
 * merges, saves and announces under one hold of the data lock. Alerts are gathered across all
 * chunks and raised once that lock is free, because raising them takes it again.
 */
#include "core/refresh/refresh_stations.h"

#include "core/app/window_routines.h"
#include "core/refresh/low_balance.h"
#include "core/refresh/merge.h"
#include "core/store/normalize.h"

#include <algorithm>
#include <optional>

namespace quorvella::refresh {

// The lower clamp matters: a chunk size of 0 would keep the loop in `refresh_stations` from ever
// advancing.
std::size_t refresh_chunk_size(const AppSettings& settings) {
  return static_cast<std::size_t>(store::clamp_concurrency(settings.refreshConcurrency));
}

std::expected<void, std::string> raise_low_balance_alerts(const RefreshContext& env, app::AppState& state,
                                                          std::vector<LowBalanceAlert> alerts) {
  {
    auto data = state.app_data->lock();
    // Testing and marking are one step under the lock, so if two refreshes bring an alert for the
    // same station, only the first to get here keeps it.
    std::erase_if(alerts, [&data](const LowBalanceAlert& a) { return !data.mark_alerted(a.stationId); });
  }
  if (alerts.empty())
    return {};
  sort_low_balance_alerts(alerts);
  LowBalanceAlertPayload payload{std::move(alerts), 0};
  // Counted from `payload.items`, as `alerts` has been moved from.
  payload.totalCount = payload.items.size();
  // Stored before the window is shown, so the payload is already there when it opens.
  state.low_balance_alert.set(payload);
  return app::show_low_balance_alert_popup(env.shell, payload);
}

std::expected<void, std::string> refresh_stations(const RefreshContext& env, app::AppState& state,
                                                  const std::vector<Station>& stations, const AppSettings& settings,
                                                  bool always_announce) {
  const std::size_t n = refresh_chunk_size(settings);
  std::vector<LowBalanceAlert> alerts;
  std::optional<std::string> save_error;
  // Seven stations with a chunk size of 3 run as 0 to 2, 3 to 5, and 6 alone.
  for (std::size_t begin = 0; begin < stations.size(); begin += n) {
    const std::size_t end = std::min(stations.size(), begin + n);
    std::vector<runtime::TaskHandle<RefreshResult>> tasks;
    // Station and settings are captured by value because an early return below can leave tasks
    // running after the caller's list is gone.
    for (std::size_t i = begin; i < end; ++i)
      tasks.push_back(env.runtime.spawn(
          "refresh station " + stations[i].id,
          [&provider = env.provider, &runtime = env.runtime, &platform = env.store.platform, station = stations[i],
           settings] { return refresh_station_with_retry(provider, runtime, platform, station, settings); }));
    for (std::size_t next = begin; next < end;) {
      // The next result in start order, and with it every later one of the chunk that has already come in (while
      // the previous save ran, say): they merge in order and share one save.
      const std::size_t first = next;
      std::vector<std::expected<RefreshResult, std::string>> arrived;
      arrived.push_back(tasks[next++ - begin].join());
      // Stops at the first unfinished or failed task. With 0, 1 and 3 finished and 2 still
      // running, 0 and 1 share a save; the next round waits for 2 and then takes 3 along.
      while (arrived.back() && next < end && tasks[next - begin].finished())
        arrived.push_back(tasks[next++ - begin].join());

      // A station that asked for a pause is held from now on; one that answered is let go.
      for (std::size_t k = 0; k < arrived.size(); ++k)
        if (arrived[k])
          state.refresh_holds.set(stations[first + k].id, arrived[k]->hold_until);

      std::optional<std::string> task_failure;
      auto data = state.app_data->lock();
      std::vector<MergedResult> merged;
      for (std::size_t k = 0; k < arrived.size(); ++k) {
        // A failed task can only be the last one in `arrived`, so every result before it has been
        // merged and still gets saved below.
        if (!arrived[k]) {
          task_failure = arrived[k].error();
          break;
        }
        if (auto one = merge_refresh_result(env, *data, stations[first + k], *arrived[k]))
          merged.push_back(std::move(*one));
      }
      // Empty when every station was deleted meanwhile or the first task failed; the store is then
      // not written.
      if (!merged.empty()) {
        if (auto saved = data.save(env.store, state.store_path); !saved) {
          if (!save_error)
            save_error = saved.error();
        } else {
          for (const auto& one : merged)
            if (auto alert = announce_merged_result(env, data, one, always_announce))
              alerts.push_back(std::move(*alert));
        }
      }
      // Alerts gathered so far are dropped unmarked, so a later refresh can still raise them.
      if (task_failure)
        return std::unexpected(*task_failure); // the results before it stand; the chunk's others run on unheeded
    }
  }
  auto shown = raise_low_balance_alerts(env, state, std::move(alerts));
  // A save error takes precedence over a failure to show the window.
  if (save_error)
    return std::unexpected(*save_error);
  return shown;
}

} // namespace quorvella::refresh
