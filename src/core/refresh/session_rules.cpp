/*
 * Judges from a station's stored fields alone whether the program may sign it in and whether it
 * must, the second only after the first says yes.
 */
#include "core/refresh/session_rules.h"

#include "core/input/cleaners.h"
#include "core/text/unicode.h"

namespace quorvella::refresh {

bool station_can_auto_login(const Station& station) {
  const auto& kind = station.stationType;
  const bool known_kind = kind.empty() || kind == "newapi" || kind == "sub2api" || kind == "deepseek";
  return known_kind && station.authMode == "login" && !text::is_blank(station.loginUsername) &&
         !station.loginPassword.empty();
}

bool station_needs_login(const Station& station) {
  if (!station_can_auto_login(station))
    return false;
  if (station.stationType == "sub2api")
    return input::normalize_token_input(station.cookie).empty();
  if (station.stationType == "deepseek")
    return text::is_blank(station.cookie);
  // Also the empty kind: a cookie with a blank `newApiUser` still asks for a sign-in.
  return text::is_blank(station.cookie) || text::is_blank(station.newApiUser);
}

} // namespace quorvella::refresh
