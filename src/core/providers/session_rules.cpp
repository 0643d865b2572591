/*
 * Decides from a station's stored fields whether the program can sign in for it, has to, or should
 * do so again after a failed fetch. The two later tests call the first one before they look up the
 * rules, because it proves the kind is known and the optional may be dereferenced.
 */
#include "core/providers/session_rules.h"

#include "core/providers/station_rules.h"
#include "core/text/unicode.h"

namespace quorvella::providers {

bool station_can_auto_login(const Station& station) {
  // A password of blanks counts as given; a user name of blanks does not.
  return station_kind(station.stationType) && station.authMode == AuthMode::login &&
         !text::is_blank(station.loginUsername) && !station.loginPassword.empty();
}

bool station_needs_login(const Station& station) {
  return station_can_auto_login(station) && rules(*station_kind(station.stationType)).lacks_session(station);
}

bool is_auth_failure(const Station& station, const net::StationFailure& failure) {
  return station_can_auto_login(station) && rules(*station_kind(station.stationType)).signs_in_again &&
         net::asks_fresh_sign_in(failure.kind);
}

} // namespace quorvella::providers
