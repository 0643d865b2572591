/*
 * Holds one constant table of flags and functions per station kind and hands out the one asked
 * for. The adapters above the tables give the sign-ins a common signature and turn each login
 * result into the same Session. For NewAPI and Sub2API the sign-in cleans its fresh credentials
 * the same way as the table's edit cleaning, so both routes store the same form.
 */
#include "core/providers/station_rules.h"

#include "core/input/cleaners.h"
#include "core/providers/deepseek_balance.h"
#include "core/providers/deepseek_login.h"
#include "core/providers/newapi.h"
#include "core/providers/sub2api.h"
#include "core/text/unicode.h"

namespace quorvella::providers {
namespace {

// A cookie text (or key) and a user id.
void clean_cookie_and_user(Station& s) {
  s.cookie = input::normalize_cookie_input(s.cookie);
  s.newApiUser = text::trim_copy(s.newApiUser);
}

// A bearer token and no user id.
void clean_token(Station& s) {
  s.cookie = input::normalize_token_input(s.cookie);
  // Drops an id that may be left over from manual credentials of another kind.
  s.newApiUser.clear();
}

std::expected<Session, net::StationFailure> newapi_sign_in(const ProviderContext& ctx, const Station& s) {
  auto r = login_newapi_station(ctx, s.baseUrl, s.loginUsername, s.loginPassword);
  if (!r)
    return std::unexpected(r.error());
  return Session{input::normalize_cookie_input(r->session_cookie), text::trim_copy(r->user_id), r->display_name};
}

std::expected<Session, net::StationFailure> sub2api_sign_in(const ProviderContext& ctx, const Station& s) {
  auto r = login_sub2api(ctx, s.baseUrl, s.loginUsername, s.loginPassword);
  if (!r)
    return std::unexpected(r.error());
  return Session{input::normalize_token_input(r->access_token), "", r->display_name};
}

// No station address is passed on, unlike in the other two sign-ins. The display name is used
// twice: trimmed, it also fills the field that carries the user id for NewAPI.
std::expected<Session, net::StationFailure> deepseek_sign_in(const ProviderContext& ctx, const Station& s) {
  auto r = login_deepseek(ctx, s.loginUsername, s.loginPassword);
  if (!r)
    return std::unexpected(r.error());
  return Session{input::normalize_token_input(r->token), text::trim_copy(r->display_name), r->display_name};
}

// Drops the settings, which the DeepSeek fetch does not take, so that the signature fits the
// table's `fetch` pointer.
std::expected<BalanceSnapshot, net::StationFailure> deepseek_fetch(const ProviderContext& ctx, const Station& s,
                                                                   const AppSettings&) {
  return fetch_deepseek_info(ctx, s);
}

const StationRules newapi_rules{
    .needs_user_id = true,
    .blank_credential_is_none = false,
    .clean_credentials = clean_cookie_and_user,
    // The user id the form asks for belongs to the session.
    .lacks_session =
        [](const Station& s) {
          // The table is named inside its own initialiser, which works because the lambda reads it
          // only when called. It needs no capture for a namespace-scope object, and so still
          // converts to a plain function pointer.
          return text::is_blank(s.cookie) || (newapi_rules.needs_user_id && text::is_blank(s.newApiUser));
        },
    .signs_in_again = true,
    .sign_in = newapi_sign_in,
    .fetch = fetch_newapi_info,
};

// The session test normalises the token first, so a text that cleans down to nothing counts as no
// session; fetch_sub2api_info makes the same test before it sends anything.
const StationRules sub2api_rules{
    .needs_user_id = false,
    .blank_credential_is_none = false,
    .clean_credentials = clean_token,
    .lacks_session = [](const Station& s) { return input::normalize_token_input(s.cookie).empty(); },
    .signs_in_again = true,
    .sign_in = sub2api_sign_in,
    .fetch = fetch_sub2api_info,
};

// DeepSeek refuses with its own texts; a fresh sign-in does not mend them.
const StationRules deepseek_rules{
    .needs_user_id = false,
    .blank_credential_is_none = true,
    .clean_credentials = clean_cookie_and_user,
    .lacks_session = [](const Station& s) { return text::is_blank(s.cookie); },
    .signs_in_again = false,
    .sign_in = deepseek_sign_in,
    .fetch = deepseek_fetch,
};

} // namespace

// The tables live as long as the program, so callers may keep the reference. The switch has no
// default, which lets a compiler that warns about unhandled enumerators point here when a kind is
// added.
const StationRules& rules(StationType kind) {
  switch (kind) {
  case StationType::newapi:
    return newapi_rules;
  case StationType::sub2api:
    return sub2api_rules;
  case StationType::deepseek:
    return deepseek_rules;
  case StationType::count:
    break;
  }
  // Reached for `count` or a value outside the enum, so that there is a table to return on every
  // path.
  return newapi_rules;
}

} // namespace quorvella::providers
