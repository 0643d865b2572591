#include "core/refresh/merge.h"

#include "core/refresh/low_balance.h"
#include "core/store/normalize.h"
#include "core/url/station_address.h"

#include <algorithm>
#include <cmath>

namespace quorvella::refresh {
namespace {

Station* find_station(std::vector<Station>& stations, const std::string& id) {
  auto it = std::ranges::find(stations, id, &Station::id);
  return it == stations.end() ? nullptr : &*it;
}

bool unchanged_since(const Station& stored, const Station& copy) {
  return stored.updatedAt == copy.updatedAt && stored.authMode == copy.authMode &&
         stored.loginUsername == copy.loginUsername && stored.loginPassword == copy.loginPassword &&
         stored.stationType == copy.stationType && stored.baseUrl == copy.baseUrl;
}

void write_back(Station& stored, const Station& from) {
  stored.cookie = from.cookie;
  stored.newApiUser = from.newApiUser;
  stored.loginUsername = from.loginUsername;
  stored.loginPassword = from.loginPassword;
  stored.authMode = from.authMode;
  stored.baseUrl = url::station_origin(from.baseUrl);
}

} // namespace

std::expected<std::optional<LowBalanceAlert>, std::string>
apply_refresh_result(const RefreshContext& env, app::DataSlot::Guard& data, const std::filesystem::path& store_path,
                     const Station& started_from, const RefreshResult& result, bool always_announce) {
  const BalanceSnapshot& snapshot = result.snapshot;
  Station* stored = find_station(data->stations, result.station.id);
  if (!stored)
    return std::nullopt; // deleted while it was refreshed: it leaves nothing behind

  if (unchanged_since(*stored, started_from))
    write_back(*stored, result.station);
  store::remove_station_snapshot(data->snapshots, snapshot.stationId);
  if (const std::string* name = reported_station_name(snapshot))
    stored->name = *name;

  std::optional<LowBalanceAlert> alert;
  if (data->settings.lowBalancePopupEnabled)
    alert = check_low_balance(*stored, snapshot);
  data->snapshots.push_back(snapshot);

  std::optional<BalanceHistoryPoint> point;
  if (snapshot.status == "success" && std::isfinite(snapshot.currentBalance)) {
    point = BalanceHistoryPoint{snapshot.stationId, snapshot.currency, snapshot.currentBalance, snapshot.fetchedAt};
    data->balanceHistory.push_back(*point);
    store::prune_balance_history(data->balanceHistory, store::history_cutoff(env.runtime.clock()),
                                 store::kHistoryMaxPointsPerStation);
  }

  if (auto saved = data.save(env.store, store_path); !saved)
    return std::unexpected(saved.error());

  // A failure to send is no failure of the merge.
  if (snapshot.apiStationName || always_announce)
    (void)env.shell.emit_to_app_windows("stations-changed", "null");
  (void)env.shell.emit_to_app_windows("snapshot-updated", serialize_balance_snapshot(snapshot, json::Form::answer));
  if (point)
    (void)env.shell.emit_to_app_windows("balance-history-updated",
                                        serialize_balance_history_point(*point, json::Form::answer));

  if (alert && data.is_alerted(alert->stationId))
    alert.reset();
  return alert;
}

} // namespace quorvella::refresh
