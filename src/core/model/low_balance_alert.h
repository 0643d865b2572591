/*
 * Holds a list of alerts and a count as plain records, each with a table that ties its members to
 * JSON keys. The payload nests the alerts, so converting it uses both tables.
 */
#pragma once
// What the low-balance window shows: the stations whose balance fell to their threshold.
#include "core/json/record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvella {

struct LowBalanceAlert {
  std::string stationId;
  std::string stationName;
  double currentBalance = 0;
  double threshold = 0;
  std::string currency;

  // Doubles are compared exactly, so a NaN balance makes an alert unequal even to its own copy.
  friend bool operator==(const LowBalanceAlert&, const LowBalanceAlert&) = default;
};

struct LowBalanceAlertPayload {
  std::vector<LowBalanceAlert> items;
  // A number of its own, not derived from items here: whoever fills the payload sets both, and
  // payloads with equal items but counts of 3 and 5 compare unequal.
  std::uint64_t totalCount = 0;

  friend bool operator==(const LowBalanceAlertPayload&, const LowBalanceAlertPayload&) = default;
};

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::LowBalanceAlert> {
  using T = LowBalanceAlert;
  static constexpr std::string_view name = "LowBalanceAlert";
  static constexpr auto fields = std::tuple{field("stationId", &T::stationId), field("stationName", &T::stationName),
                                            field("currentBalance", &T::currentBalance),
                                            field("threshold", &T::threshold), field("currency", &T::currency)};
};

template <> struct quorvella::json::Record<quorvella::LowBalanceAlertPayload> {
  using T = LowBalanceAlertPayload;
  static constexpr std::string_view name = "LowBalanceAlertPayload";
  static constexpr auto fields = std::tuple{field("items", &T::items), field("totalCount", &T::totalCount)};
};
