#pragma once
// The failed snapshot a station's card shows when its refresh failed.
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/net/station_failure.h"
#include "core/time/clock.h"

namespace quorvella::refresh {

// Every figure zero, "USD" at 500000 per unit, status "failed", `errorMessage` the failure's message
// (`net::failure_message`), `fetchedAt` now. Reads only the station's `id` and `name`.
BalanceSnapshot build_failure_snapshot(const Station& station, const net::StationFailure& failure,
                                       const time::Clock& clock);

} // namespace quorvella::refresh
