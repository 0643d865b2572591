#pragma once
// The one way into the station providers: the provider is picked by the station's kind, exactly as stored.
#include "core/model/app_data.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/net/station_failure.h"
#include "core/providers/context.h"

#include <expected>
#include <string>

namespace quorvella::providers {

// A stored kind the program does not know, named (bounded) in the failure.
net::StationFailure unsupported_kind(const json::Named<StationType>& stored);

// The kind's balance, usage and per-model figures. The station goes to its provider as stored.
std::expected<BalanceSnapshot, net::StationFailure>
fetch_station_info(const ProviderContext& ctx, const Station& station, const AppSettings& settings);

// A copy of the station signed in through its kind: `baseUrl` reduced to the origin, the new session in `cookie` and
// `newApiUser`, the sign-in's display name in a blank `name`. A failure returns no station.
std::expected<Station, net::StationFailure> login_station(const ProviderContext& ctx, const Station& station);

// The station signed in when `station_needs_login` says so, else an unchanged copy without any request.
std::expected<Station, net::StationFailure> ensure_station_session(const ProviderContext& ctx, const Station& station);

} // namespace quorvella::providers
