/*
 * Writes a snapshot or a history point through its field table, in the form the caller chooses.
 */
#include "core/model/snapshot.h"

namespace quorvella {

std::string serialize_balance_snapshot(const BalanceSnapshot& snapshot, json::Form form) {
  return json::write(snapshot, form);
}

std::string serialize_balance_history_point(const BalanceHistoryPoint& point, json::Form form) {
  return json::write(point, form);
}

} // namespace quorvella
