#pragma once
// One station turned into one result: up to three attempts 800 ms apart, each signing in first when the station
// needs it and once more after a fetch that failed for its sign-in. A refusal that no attempt mends, and a sign-in
// answered "too many requests", end the attempts at once. It never fails: after the last failed attempt the result
// is the unchanged station with a failed snapshot.
#include "core/model/app_data.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/refresh/station_provider.h"
#include "core/runtime/runtime.h"

#include <chrono>

namespace quorvella::refresh {

inline constexpr int kRefreshAttempts = 3;
inline constexpr std::chrono::milliseconds kRetryPause{800};

// The station whose credentials produced the snapshot, and the snapshot.
struct RefreshResult {
  Station station;
  BalanceSnapshot snapshot;
};

// Pauses on the runtime's sleeper; the failed snapshot takes the runtime's clock.
RefreshResult refresh_station_with_retry(const StationProvider& provider, const runtime::Runtime& runtime,
                                         const Station& station, const AppSettings& settings);

} // namespace quorvella::refresh
