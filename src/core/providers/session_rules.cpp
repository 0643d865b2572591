#include "core/providers/session_rules.h"

#include "core/providers/station_rules.h"
#include "core/text/lower.h"
#include "core/text/unicode.h"

namespace quorvella::providers {

bool station_can_auto_login(const Station& station) {
  return station_kind(station.stationType) && station.authMode == AuthMode::login &&
         !text::is_blank(station.loginUsername) && !station.loginPassword.empty();
}

bool station_needs_login(const Station& station) {
  return station_can_auto_login(station) && rules(*station_kind(station.stationType)).lacks_session(station);
}

bool is_auth_failure(const Station& station, std::string_view error) {
  if (!station_can_auto_login(station) || !rules(*station_kind(station.stationType)).signs_in_again)
    return false;
  const std::string lower = text::to_lower(error);
  for (std::string_view word :
       {"http 401", "http 403", "unauthorized", "forbidden", "invalid session", "请登录", "登录"})
    if (lower.find(word) != std::string::npos)
      return true;
  return false;
}

} // namespace quorvella::providers
