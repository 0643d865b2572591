/*
 * Decides from one finished snapshot whether its station alerts and under which name, and orders
 * alerts for display; it takes no lock and changes no shared state.
 */
#include "core/refresh/low_balance.h"

#include "core/json/record.h"
#include "core/text/unicode.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace quorvella::refresh {

// The pointer leads into `snapshot`, so it must not outlive it.
const std::string* reported_station_name(const BalanceSnapshot& snapshot) {
  if (!snapshot.apiStationName || text::is_blank(*snapshot.apiStationName))
    return nullptr;
  return &*snapshot.apiStationName;
}

std::optional<LowBalanceAlert> check_low_balance(const Station& station, const BalanceSnapshot& snapshot) {
  // The bound is inclusive: at a threshold of 5, a balance of 5 alerts and 5.01 does not. NaN
  // compares false with everything, so without the finite test it would pass as low.
  if (snapshot.status != SnapshotStatus::success || !std::isfinite(snapshot.currentBalance) ||
      snapshot.currentBalance > station.lowBalanceThreshold)
    return std::nullopt;
  const std::string* name = reported_station_name(snapshot);
  return LowBalanceAlert{station.id, name ? *name : station.name, snapshot.currentBalance, station.lowBalanceThreshold,
                         snapshot.currency};
}

void sort_low_balance_alerts(std::vector<LowBalanceAlert>& alerts) {
  std::ranges::stable_sort(alerts, [](const LowBalanceAlert& a, const LowBalanceAlert& b) {
    // A plain `<` gives no valid ordering once a NaN is present; the total order does.
    return std::strong_order(a.currentBalance, b.currentBalance) < 0;
  });
}

} // namespace quorvella::refresh
