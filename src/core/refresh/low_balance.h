#pragma once
// The low-balance alert: which result alerts, and the order of the window's rows.
#include "core/model/low_balance_alert.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvella::refresh {

// A successful snapshot with a finite balance at or below the station's threshold alerts.
std::optional<LowBalanceAlert> check_low_balance(const Station& station, const BalanceSnapshot& snapshot);

// Ascending balance in the IEEE total order (-0 before +0), stable.
void sort_low_balance_alerts(std::vector<LowBalanceAlert>& alerts);

// The name a snapshot gives its station: `apiStationName` unless it is missing or blank.
const std::string* reported_station_name(const BalanceSnapshot& snapshot);

} // namespace quorvella::refresh
