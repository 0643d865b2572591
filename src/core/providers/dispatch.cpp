#include "core/providers/dispatch.h"

#include "core/input/cleaners.h"
#include "core/providers/deepseek_balance.h"
#include "core/providers/deepseek_login.h"
#include "core/providers/newapi.h"
#include "core/providers/session_rules.h"
#include "core/providers/station_kind.h"
#include "core/providers/sub2api.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"
#include "core/url/station_address.h"

#include <optional>
#include <string_view>

namespace quorvella::providers {

using url::station_origin;

namespace {

using Kind = StationKind;

// What a sign-in hands back, whatever the kind.
struct Session {
  std::string cookie;
  std::string new_api_user;
  std::string display_name;
};

std::expected<Session, std::string> sign_in(const ProviderContext& ctx, Kind kind, const Station& copy) {
  switch (kind) {
  case Kind::newapi: {
    auto r = login_newapi_station(ctx, copy.baseUrl, copy.loginUsername, copy.loginPassword);
    if (!r)
      return std::unexpected(r.error());
    return Session{input::normalize_cookie_input(r->session_cookie), text::trim_copy(r->user_id), r->display_name};
  }
  case Kind::sub2api: {
    auto r = login_sub2api(ctx, copy.baseUrl, copy.loginUsername, copy.loginPassword);
    if (!r)
      return std::unexpected(r.error());
    return Session{input::normalize_token_input(r->access_token), "", r->display_name};
  }
  case Kind::deepseek: {
    auto r = login_deepseek(ctx, copy.loginUsername, copy.loginPassword);
    if (!r)
      return std::unexpected(r.error());
    return Session{input::normalize_token_input(r->token), text::trim_copy(r->display_name), r->display_name};
  }
  }
  return std::unexpected(unsupported_kind_text(copy.stationType));
}

} // namespace

std::expected<BalanceSnapshot, std::string> fetch_station_info(const ProviderContext& ctx, const Station& station,
                                                               const AppSettings& settings) {
  const auto kind = station_kind(station.stationType);
  if (!kind)
    return std::unexpected(unsupported_kind_text(station.stationType));
  switch (*kind) {
  case Kind::newapi:
    return fetch_newapi_info(ctx, station, settings);
  case Kind::sub2api:
    return fetch_sub2api_info(ctx, station, settings);
  case Kind::deepseek:
    return fetch_deepseek_info(ctx, station);
  }
  return std::unexpected(unsupported_kind_text(station.stationType));
}

std::expected<Station, std::string> login_station(const ProviderContext& ctx, const Station& station) {
  Station copy = station_clone(station);
  copy.baseUrl = station_origin(copy.baseUrl);
  const auto kind = station_kind(copy.stationType);
  if (!kind)
    return std::unexpected(unsupported_kind_text(copy.stationType));
  auto session = sign_in(ctx, *kind, copy);
  if (!session)
    return std::unexpected(session.error());
  copy.cookie = std::move(session->cookie);
  copy.newApiUser = std::move(session->new_api_user);
  if (text::is_blank(copy.name) && !text::is_blank(session->display_name))
    copy.name = session->display_name;
  return copy;
}

std::expected<Station, std::string> ensure_station_session(const ProviderContext& ctx, const Station& station) {
  if (!station_needs_login(station))
    return station_clone(station);
  return login_station(ctx, station);
}

} // namespace quorvella::providers
