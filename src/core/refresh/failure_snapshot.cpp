#include "core/refresh/failure_snapshot.h"

#include "core/net/failure_message.h"
#include "core/text/outside_words.h"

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
  // Stored as a store reads it back: on one line, so a card shows the same words before and after a restart.
  s.errorMessage = text::bounded_message(net::failure_message(failure));
  return s;
}

} // namespace quorvella::refresh
