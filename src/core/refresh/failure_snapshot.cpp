#include "core/refresh/failure_snapshot.h"

#include "core/net/failure_message.h"

namespace quorvella::refresh {

BalanceSnapshot build_failure_snapshot(const Station& station, const net::StationFailure& failure,
                                       const time::Clock& clock) {
  BalanceSnapshot s;
  s.stationId = station.id;
  s.stationName = station.name;
  s.quotaPerUnit = 500000.0;
  s.currency = "USD";
  s.fetchedAt = time::unix_now_secs(clock);
  s.status = SnapshotStatus::failed;
  s.errorMessage = net::failure_message(failure);
  return s;
}

} // namespace quorvella::refresh
