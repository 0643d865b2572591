/*
 * Deletes a station or changes the order of the list, each under the data lock and followed by a
 * save and an announcement. Deletion goes through four collections under one lock, so no other
 * holder of the lock sees a station gone while its snapshot, history or reviews remain. Reordering
 * is worked out on plain positions by a function that needs no lock of its own.
 */
#include "core/commands/station_list.h"

#include "core/commands/answers.h"
#include "core/store/normalize.h"

#include <string_view>
#include <unordered_map>

namespace quorvella::commands {

std::vector<Station> reordered_stations(std::vector<Station> stations, const std::vector<std::string>& ids) {
  // The new order as positions first; the records move only once the ids are no longer looked at.
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_id;
  // The map's keys are views into the stations' own id strings, so the vector must stay untouched
  // until the lookups are done.
  for (std::size_t i = 0; i < stations.size(); ++i)
    by_id[stations[i].id].push_back(i);
  std::vector<bool> placed(stations.size(), false);
  std::vector<std::size_t> order;
  order.reserve(stations.size());
  for (const auto& id : ids) {
    auto found = by_id.find(id);
    if (found == by_id.end())
      continue;
    for (std::size_t i : found->second) {
      // An id named twice places its station once. With stations A, B, C and ids C, X, C, the
      // unknown X is skipped, order becomes 2, 0, 1 and the result is C, A, B.
      if (!placed[i]) {
        placed[i] = true;
        order.push_back(i);
      }
    }
  }
  for (std::size_t i = 0; i < stations.size(); ++i)
    if (!placed[i])
      order.push_back(i);
  std::vector<Station> out;
  out.reserve(stations.size());
  for (std::size_t i : order)
    out.push_back(std::move(stations[i]));
  return out;
}

bridge::Answer delete_station(CommandContext& env, std::string id, app::AppState& state) {
  const DataCopy copy = [&] {
    auto data = state.app_data->lock();
    store::remove_station_record(data->stations, id);
    store::remove_station_snapshot(data->snapshots, id);
    store::remove_station_history(data->balanceHistory, id);
    store::remove_station_reviews(data->localStationReviews, id);
    return save_announce_copy(env, state, data);
  }();
  return app_data_answer(env, copy);
}

bridge::Answer reorder_stations(CommandContext& env, std::vector<std::string> station_ids, app::AppState& state) {
  const DataCopy copy = [&] {
    auto data = state.app_data->lock();
    data->stations = reordered_stations(std::move(data->stations), station_ids);
    return save_announce_copy(env, state, data);
  }();
  return app_data_answer(env, copy);
}

} // namespace quorvella::commands
