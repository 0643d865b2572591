/*
 * Folds a refresh result into the live data, saves it and then tells the rest of the program. The
 * merge changes memory and returns a record of what it added; the announcement works from that
 * record, so events go out for what a save already holds. `apply_refresh_result` runs the steps
 * for one result, while a batch caller can merge several, save once and announce each. The data
 * lock stays held across all the steps.
 */
#include "core/refresh/merge.h"

#include "core/app/events.h"
#include "core/refresh/low_balance.h"
#include "core/store/normalize.h"
#include "core/url/station_address.h"

#include <algorithm>
#include <cmath>

namespace quorvella::refresh {
namespace {

// Points into the vector, so it is good only until stations are added or removed.
Station* find_station(std::vector<Station>& stations, const std::string& id) {
  auto it = std::ranges::find(stations, id, &Station::id);
  return it == stations.end() ? nullptr : &*it;
}

// `updatedAt` is not trusted alone: an edit that left it the same still counts when it touched the
// sign-in fields, kind or address. Edits to other fields show only through `updatedAt`.
bool unchanged_since(const Station& stored, const Station& copy) {
  return stored.updatedAt == copy.updatedAt && stored.authMode == copy.authMode &&
         stored.loginUsername == copy.loginUsername && stored.loginPassword == copy.loginPassword &&
         stored.stationType == copy.stationType && stored.baseUrl == copy.baseUrl;
}

void write_back(Station& stored, const Station& from) {
  copy_credentials(stored, from);
  stored.authMode = from.authMode;
  stored.baseUrl = url::station_origin(from.baseUrl);
}

} // namespace

std::optional<MergedResult> merge_refresh_result(const RefreshContext& env, AppData& data, const Station& started_from,
                                                 const RefreshResult& result) {
  const BalanceSnapshot& snapshot = result.snapshot;
  Station* stored = find_station(data.stations, result.station.id);
  if (!stored)
    return std::nullopt; // deleted while it was refreshed: it leaves nothing behind

  // Compared with the copy the refresh began with, not with `result.station`, whose credentials a
  // sign-in may have replaced during the refresh.
  if (unchanged_since(*stored, started_from))
    write_back(*stored, result.station);
  // The old snapshot goes before the new one is appended, so the station does not end up with two;
  // its entry moves to the end of the list.
  store::remove_station_snapshot(data.snapshots, snapshot.stationId);
  if (const std::string* name = reported_station_name(snapshot))
    stored->name = *name;

  MergedResult merged{snapshot, std::nullopt, std::nullopt};
  // Both the switch and the threshold come from the live data, so a change made while the refresh
  // ran already counts.
  if (data.settings.lowBalancePopupEnabled)
    merged.alert = check_low_balance(*stored, snapshot);
  data.snapshots.push_back(snapshot);

  // A failed snapshot carries a zero balance, which would look like a sudden drop in the history,
  // so it replaces the snapshot but adds no point.
  if (snapshot.status == SnapshotStatus::success && std::isfinite(snapshot.currentBalance)) {
    merged.point =
        BalanceHistoryPoint{snapshot.stationId, snapshot.currency, snapshot.currentBalance, snapshot.fetchedAt};
    data.balanceHistory.push_back(*merged.point);
    store::prune_after_points_of(data.balanceHistory, store::history_cutoff(env.runtime.clock()),
                                 store::kHistoryMaxPointsPerStation, snapshot.stationId);
  }
  return merged;
}

std::optional<LowBalanceAlert> announce_merged_result(const RefreshContext& env, const app::DataSlot::Guard& data,
                                                      const MergedResult& merged, bool always_announce) {
  // A failure to send is no failure of the merge.
  if (merged.snapshot.apiStationName || always_announce)
    (void)app::emit(env.shell, app::events::stations_changed, nullptr);
  (void)app::emit(env.shell, app::events::snapshot_updated, merged.snapshot);
  if (merged.point)
    (void)app::emit(env.shell, app::events::balance_history_updated, *merged.point);
  // This only asks; the station is not marked here, so an alert that never reaches the window does
  // not use up its turn.
  if (merged.alert && data.is_alerted(merged.alert->stationId))
    return std::nullopt;
  return merged.alert;
}

std::expected<std::optional<LowBalanceAlert>, std::string>
apply_refresh_result(const RefreshContext& env, app::DataSlot::Guard& data, const std::filesystem::path& store_path,
                     const Station& started_from, const RefreshResult& result, bool always_announce) {
  auto merged = merge_refresh_result(env, *data, started_from, result);
  // A deleted station is a success without an alert: there is nothing to save or announce.
  if (!merged)
    return std::nullopt;
  if (auto saved = data.save(env.store, store_path); !saved)
    return std::unexpected(saved.error());
  return announce_merged_result(env, data, *merged, always_announce);
}

} // namespace quorvella::refresh
