/*
 * One mutex guards a map of end times; an expired hold stays stored until set() replaces or erases
 * it.
 */
#include "core/app/refresh_holds.h"

namespace quorvella::app {

void RefreshHolds::set(const std::string& station_id, std::optional<TimePoint> until) {
  std::lock_guard lock(mutex_);
  if (until)
    until_[station_id] = *until;
  else
    until_.erase(station_id);
}

bool RefreshHolds::held(std::string_view station_id, TimePoint now) const {
  std::lock_guard lock(mutex_);
  const auto it = until_.find(station_id);
  // The end is exclusive: at `until` itself the station is free.
  return it != until_.end() && now < it->second;
}

} // namespace quorvella::app
