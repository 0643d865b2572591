/*
 * Routes a station to the provider of its kind. Each fetch or sign-in turns the stored kind into a
 * known one, or fails with `unsupported_kind` before a provider runs, and then uses the matching
 * entry of `rules`. Signing in works on a clone that is returned with the session filled in;
 * `ensure_station_session` takes that path only when a login is needed, and the caller's station
 * is not changed.
 */
#include "core/providers/dispatch.h"

#include "core/providers/session_rules.h"
#include "core/providers/station_rules.h"
#include "core/text/outside_words.h"
#include "core/text/unicode.h"
#include "core/url/station_address.h"

namespace quorvella::providers {

using url::station_origin;

net::StationFailure unsupported_kind(const json::Named<StationType>& stored) {
  net::StationFailure failure = net::failure_of(net::FailureKind::unsupported_kind);
  failure.stored_kind = text::outside_name(stored.text());
  return failure;
}

std::expected<BalanceSnapshot, net::StationFailure>
fetch_station_info(const ProviderContext& ctx, const Station& station, const AppSettings& settings) {
  const auto kind = station_kind(station.stationType);
  if (!kind)
    return std::unexpected(unsupported_kind(station.stationType));
  return rules(*kind).fetch(ctx, station, settings);
}

std::expected<Station, net::StationFailure> login_station(const ProviderContext& ctx, const Station& station) {
  Station copy = station_clone(station);
  // Reduced before the sign-in, so the provider gets the origin and the returned station keeps it.
  copy.baseUrl = station_origin(copy.baseUrl);
  const auto kind = station_kind(copy.stationType);
  if (!kind)
    return std::unexpected(unsupported_kind(copy.stationType));
  auto session = rules(*kind).sign_in(ctx, copy);
  if (!session)
    return std::unexpected(session.error());
  // Both session parts are replaced together, so nothing of an earlier session stays beside the
  // new one.
  copy.cookie = std::move(session->cookie);
  copy.newApiUser = std::move(session->new_api_user);
  // The account's name as the station sent it names a station left unnamed: one line, bounded.
  if (text::is_blank(copy.name) && !text::is_blank(session->display_name))
    copy.name = text::outside_words(session->display_name);
  return copy;
}

std::expected<Station, net::StationFailure> ensure_station_session(const ProviderContext& ctx, const Station& station) {
  if (!station_needs_login(station))
    return station_clone(station);
  return login_station(ctx, station);
}

} // namespace quorvella::providers
