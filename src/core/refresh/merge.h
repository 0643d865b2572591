#pragma once
// The merge of a refresh result into the live data, under the data lock the caller holds: write-back of the
// credentials, the station's snapshot replaced, the reported name, the low-balance check, the history point; then
// the save and the events "stations-changed", "snapshot-updated" and "balance-history-updated".
#include "core/app/app_state.h"
#include "core/model/low_balance_alert.h"
#include "core/refresh/refresh_context.h"
#include "core/refresh/retry.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvella::refresh {

// One result folded into the live data, not yet saved nor announced.
struct MergedResult {
  BalanceSnapshot snapshot;
  std::optional<BalanceHistoryPoint> point; // the history point it added
  std::optional<LowBalanceAlert> alert;     // before the alerted set has been asked
};

// The merge up to the save. `started_from` is the copy of the stored station the refresh began with. The credentials
// are written back only when the stored station still matches it (same `updatedAt`, mode, account, password, kind and
// address): an edit made meanwhile is not overwritten, the figures merge all the same. A result for a station that is
// no longer stored is dropped whole: none, and nothing changed.
std::optional<MergedResult> merge_refresh_result(const RefreshContext& env, AppData& data, const Station& started_from,
                                                 const RefreshResult& result);

// After the save that holds the merge: its events ("stations-changed" when the station reported a name or
// `always_announce` is on, "snapshot-updated", "balance-history-updated"), and its alert unless the station has
// alerted in this run already. The caller enters the station in the alerted set once the alert is stored for the
// window.
std::optional<LowBalanceAlert> announce_merged_result(const RefreshContext& env, const app::DataSlot::Guard& data,
                                                      const MergedResult& merged, bool always_announce);

// One result merged, saved and announced, under the data lock the caller holds. Gives the save's error text (the
// merge stays in the live data, nothing is announced), or the alert as `announce_merged_result` gives it.
std::expected<std::optional<LowBalanceAlert>, std::string>
apply_refresh_result(const RefreshContext& env, app::DataSlot::Guard& data, const std::filesystem::path& store_path,
                     const Station& started_from, const RefreshResult& result, bool always_announce);

} // namespace quorvella::refresh
