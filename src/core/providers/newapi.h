#pragma once
// NewAPI stations: password sign-in for a session cookie, and the fetch of balance, usage and
// per-model figures into one snapshot.
#include "core/model/app_data.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/net/station_failure.h"
#include "core/providers/context.h"
#include "core/replies/newapi.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::providers {

struct NewApiLoginResult {
  std::string session_cookie; // "session=<value>", as the station set it
  std::string user_id;        // the user's id in decimal
  std::string display_name;
};

std::expected<NewApiLoginResult, net::StationFailure> login_newapi_station(const ProviderContext& context,
                                                                           std::string_view base_url,
                                                                           std::string_view username,
                                                                           std::string_view password);

std::expected<BalanceSnapshot, net::StationFailure>
fetch_newapi_info(const ProviderContext& context, const Station& station, const AppSettings& settings);

// The currency a station's console shows its money in, and what one US dollar of quota is worth in it.
struct NewApiCurrency {
  std::string currency;
  double factor = 1;
};

// A station that sends a display type converts as its console does; an older one without it keeps its custom
// symbol, else "$", at face value.
NewApiCurrency newapi_currency(const StatusData& status);

// One row per distinct model name (compared byte for byte), in the order names first appear.
std::vector<ModelUsageSummary> newapi_usage_to_model_rows(const std::vector<NewApiModelUsage>& usage,
                                                          double quota_per_unit);

// Stable, largest `quota` first; rows whose quota is not a number go last.
void sort_models_by_quota(std::vector<ModelUsageSummary>& rows);

} // namespace quorvella::providers
