/*
 * Forwards sign-in and fetch to the provider functions with the stored context and hands back
 * their result or failure unchanged, so retrying is left to the caller.
 */
#include "core/refresh/station_provider.h"

#include "core/providers/dispatch.h"

namespace quorvella::refresh {

std::expected<Station, net::StationFailure> NetworkProvider::login_station(const Station& station) const {
  return providers::login_station(context_, station);
}

std::expected<BalanceSnapshot, net::StationFailure>
NetworkProvider::fetch_station_info(const Station& station, const AppSettings& settings) const {
  return providers::fetch_station_info(context_, station, settings);
}

} // namespace quorvella::refresh
