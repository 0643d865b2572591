#pragma once
// The merge of one refresh result into the live data, under the data lock the caller holds: write-back of the
// credentials, the station's snapshot replaced, the reported name, the low-balance check, the history point, the
// save and the events "stations-changed", "snapshot-updated" and "balance-history-updated".
#include "core/app/app_state.h"
#include "core/model/low_balance_alert.h"
#include "core/refresh/refresh_context.h"
#include "core/refresh/retry.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvella::refresh {

// `started_from` is the copy of the stored station the refresh began with. The credentials are written back only
// when the stored station still matches it (same `updatedAt`, mode, account, password, kind and address): an edit
// made meanwhile is not overwritten, the figures merge all the same. A result for a station that is no longer
// stored is dropped whole (nothing merged, saved or sent). `always_announce` sends "stations-changed" after every
// saved merge. Gives the save's error text, or the alert of a station that has not alerted in this run yet; the
// caller enters the station in the alerted set once the alert is stored for the window.
std::expected<std::optional<LowBalanceAlert>, std::string>
apply_refresh_result(const RefreshContext& env, app::DataSlot::Guard& data, const std::filesystem::path& store_path,
                     const Station& started_from, const RefreshResult& result, bool always_announce);

} // namespace quorvella::refresh
