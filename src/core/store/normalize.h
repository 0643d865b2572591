#pragma once
// The canonical shape of a document: on every load (normalize_app_data) and on import, which builds
// a whole new document. The history is kept to seven days and 3,000 points per station.
#include "core/model/app_data.h"
#include "core/model/command_inputs.h"
#include "core/time/clock.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::store {

inline constexpr std::int64_t kHistoryMaxAgeSecs = 604'800;
inline constexpr std::size_t kHistoryMaxPointsPerStation = 3'000;
// The newest read marks of forced reminders that the document keeps.
inline constexpr std::size_t kReadReminderMarksKept = 100;

// now - 604800: points fetched before it are dropped.
std::int64_t history_cutoff(const time::Clock& clock);

// A station's kind (normalize_station_type), then its address reduced to the origin (normalize_base_url); the
// first refusal is the answer.
std::expected<void, std::string> normalize_kind_and_address(Station& station);

// Drops the oldest marks (at the front) beyond kReadReminderMarksKept.
void keep_newest_read_marks(std::vector<std::string>& marks);

// The number of stations refreshed at once: 1 to 10 (0 becomes 1).
std::uint64_t clamp_concurrency(std::uint64_t value);

// Fills empty kinds and sign-in modes, bounds snapshot messages by text::bounded_message, clamps refreshConcurrency
// to 1..10, prunes the history and tidies the read-reminder marks. Never fails.
AppData normalize_app_data(AppData data, const time::Clock& clock);

// A new document from an import: every setting, station and review cleaned, everything else empty.
// The first refused station (kind or address) fails the whole import with the cleaner's text.
std::expected<AppData, std::string> import_app_data_impl(AppDataImport input, const time::Clock& clock);

// Drops points older than `cutoff`, then keeps the last `max_per_station` points of each station in list order.
void prune_balance_history(std::vector<BalanceHistoryPoint>& history, std::int64_t cutoff, std::size_t max_per_station);
// The same result for a history that was pruned before and then gained points of `station` only: just that
// station's points are counted, the others cannot have grown past the limit.
void prune_after_points_of(std::vector<BalanceHistoryPoint>& history, std::int64_t cutoff, std::size_t max_per_station,
                           std::string_view station);

// Each removes every element of the station `id` (compared byte for byte), keeping the others' order.
void remove_station_record(std::vector<Station>& stations, std::string_view id);
void remove_station_snapshot(std::vector<BalanceSnapshot>& snapshots, std::string_view id);
void remove_station_history(std::vector<BalanceHistoryPoint>& history, std::string_view id);
void remove_station_reviews(std::vector<LocalStationReviewRecord>& reviews, std::string_view id);

} // namespace quorvella::store
