/*
 * Describes the result of a fetch as plain records and ties each to JSON by a table of keys. A
 * snapshot owns its rows per model and carries its status as a named enum; a history point keeps
 * only station, currency, balance and time. The stored document holds lists of both, so the keys
 * here are part of the saved format, and renaming a member does not require renaming its key.
 */
#pragma once
// What a refresh learns about a station: the latest snapshot with its per-model rows, and the
// balance history points.
#include "core/json/record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvella {

// How a snapshot's fetch ended: "success", or "failed" with an `errorMessage`.
enum class SnapshotStatus { success, failed, count };

} // namespace quorvella

template <> struct quorvella::json::Names<quorvella::SnapshotStatus> {
  static constexpr std::string_view name = "SnapshotStatus";
  // Each row pairs a value with its JSON word. There are two rows because success is 0, failed is
  // 1 and count, the last enumerator, is 2; a new status goes before count and needs a row here.
  static constexpr std::array<Name<SnapshotStatus>, 2> table{
      {{SnapshotStatus::success, "success"}, {SnapshotStatus::failed, "failed"}}};
  static_assert(names_each_value_once(table));
};

namespace quorvella {

struct ModelUsageSummary {
  std::string modelName;
  double tokenUsed = 0;
  double count = 0;
  double quota = 0;
  double quotaUsd = 0;
  double ratio = 0;
  std::int64_t lastUsedAt = 0;

  friend bool operator==(const ModelUsageSummary&, const ModelUsageSummary&) = default;
};

struct BalanceSnapshot {
  std::string stationId;
  std::string stationName;
  std::string username;
  // The plain numbers of the record start at 0, so one filled member by member holds no
  // indeterminate value for those not yet set.
  double currentBalance = 0;
  double historicalConsumption = 0;
  double requestCount = 0;
  // An integer, unlike requestCount and the token totals: those are doubles, which hold every
  // whole number exactly only up to 2^53, 9007199254740992.
  std::uint64_t statsCount = 0;
  double totalQuota = 0;
  double totalTokens = 0;
  double averageRpm = 0;
  double averageTpm = 0;
  double todayRequestCount = 0;
  double todayTokens = 0;
  double todayInputTokens = 0;
  double todayOutputTokens = 0;
  double todayActualCost = 0;
  double todayCost = 0;
  double averageResponseMs = 0;
  double quotaPerUnit = 0;
  std::string currency;
  std::vector<ModelUsageSummary> models;
  std::int64_t fetchedAt = 0;
  json::Named<SnapshotStatus> status;
  // An empty optional differs from an empty string, both for this message and for apiStationName,
  // when two snapshots are compared.
  std::optional<std::string> errorMessage;
  std::optional<std::string> apiStationName;

  // The model rows are compared in order and the doubles exactly, so the same rows in another
  // order, or a single NaN, make two snapshots unequal.
  friend bool operator==(const BalanceSnapshot&, const BalanceSnapshot&) = default;
};

struct BalanceHistoryPoint {
  std::string stationId;
  std::string currency;
  double balance = 0;
  std::int64_t fetchedAt = 0;

  friend bool operator==(const BalanceHistoryPoint&, const BalanceHistoryPoint&) = default;
};

// A snapshot or a point as JSON text in the given form; the answer form is what the "snapshot-updated" and
// "balance-history-updated" events carry.
std::string serialize_balance_snapshot(const BalanceSnapshot& snapshot, json::Form form);
std::string serialize_balance_history_point(const BalanceHistoryPoint& point, json::Form form);
// The returned rows own their strings, so changing them leaves the source list as it was.
inline std::vector<ModelUsageSummary> clone_model_usage_rows(const std::vector<ModelUsageSummary>& rows) {
  return rows;
}

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::ModelUsageSummary> {
  using T = ModelUsageSummary;
  static constexpr std::string_view name = "ModelUsageSummary";
  static constexpr auto fields = std::tuple{
      field("modelName", &T::modelName),   field("tokenUsed", &T::tokenUsed), field("count", &T::count),
      field("quota", &T::quota),           field("quotaUsd", &T::quotaUsd),   field("ratio", &T::ratio),
      field("lastUsedAt", &T::lastUsedAt),
  };
};

template <> struct quorvella::json::Record<quorvella::BalanceSnapshot> {
  using T = BalanceSnapshot;
  static constexpr std::string_view name = "BalanceSnapshot";
  // The seven rows from todayRequestCount to averageResponseMs carry 0.0 as a third argument, the
  // same value their members start with; the other rows have none. A key must stay plain ASCII
  // that needs no escaping, because the writer puts the keys of records into the text as they are.
  static constexpr auto fields = std::tuple{
      field("stationId", &T::stationId),
      field("stationName", &T::stationName),
      field("username", &T::username),
      field("currentBalance", &T::currentBalance),
      field("historicalConsumption", &T::historicalConsumption),
      field("requestCount", &T::requestCount),
      field("statsCount", &T::statsCount),
      field("totalQuota", &T::totalQuota),
      field("totalTokens", &T::totalTokens),
      field("averageRpm", &T::averageRpm),
      field("averageTpm", &T::averageTpm),
      field("todayRequestCount", &T::todayRequestCount, 0.0),
      field("todayTokens", &T::todayTokens, 0.0),
      field("todayInputTokens", &T::todayInputTokens, 0.0),
      field("todayOutputTokens", &T::todayOutputTokens, 0.0),
      field("todayActualCost", &T::todayActualCost, 0.0),
      field("todayCost", &T::todayCost, 0.0),
      field("averageResponseMs", &T::averageResponseMs, 0.0),
      field("quotaPerUnit", &T::quotaPerUnit),
      field("currency", &T::currency),
      field("models", &T::models),
      field("fetchedAt", &T::fetchedAt),
      field("status", &T::status),
      field("errorMessage", &T::errorMessage),
      field("apiStationName", &T::apiStationName),
  };
};

template <> struct quorvella::json::Record<quorvella::BalanceHistoryPoint> {
  using T = BalanceHistoryPoint;
  static constexpr std::string_view name = "BalanceHistoryPoint";
  static constexpr auto fields = std::tuple{
      field("stationId", &T::stationId),
      field("currency", &T::currency),
      field("balance", &T::balance),
      field("fetchedAt", &T::fetchedAt),
  };
};
