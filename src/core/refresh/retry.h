#pragma once
// One station turned into one result: up to three attempts 800 ms apart. The station signs in at most once per
// refresh: first when it holds no session, or once after a fetch refused for its session; a session refused right
// after that sign-in ends the refresh. Whether a failure ends the attempts, and whether it asks for the sign-in, is
// its kind's. It never fails: after the last failed attempt the result is the unchanged station with a failed
// snapshot, and a station that asked for a pause (Retry-After on a 429 or 503) is held until then.
#include "core/model/app_data.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/refresh/station_provider.h"
#include "core/runtime/runtime.h"
#include "core/system/platform.h"

#include <chrono>
#include <optional>

namespace quorvella::refresh {

inline constexpr int kRefreshAttempts = 3;
inline constexpr std::chrono::milliseconds kRetryPause{800};

// The station whose credentials produced the snapshot, and the snapshot.
struct RefreshResult {
  Station station;
  BalanceSnapshot snapshot;
  // Until when the station's automatic refreshes wait, as it asked.
  std::optional<std::chrono::system_clock::time_point> hold_until = std::nullopt;
};

// Pauses on the runtime's sleeper; the failed snapshot and the hold take the runtime's clock, and the hold's end in
// the snapshot's sentence the platform's local time.
RefreshResult refresh_station_with_retry(const StationProvider& provider, const runtime::Runtime& runtime,
                                         const system::Platform& platform, const Station& station,
                                         const AppSettings& settings);

} // namespace quorvella::refresh
