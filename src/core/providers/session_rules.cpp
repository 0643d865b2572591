#include "core/providers/session_rules.h"

#include "core/input/cleaners.h"
#include "core/text/lower.h"
#include "core/text/unicode.h"

namespace quorvella::providers {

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
  return text::is_blank(station.cookie) || text::is_blank(station.newApiUser);
}

bool is_auth_failure(const Station& station, std::string_view error) {
  if (!station_can_auto_login(station) || station.stationType == "deepseek")
    return false;
  const std::string lower = text::to_lower(error);
  for (std::string_view word :
       {"http 401", "http 403", "unauthorized", "forbidden", "invalid session", "请登录", "登录"})
    if (lower.find(word) != std::string::npos)
      return true;
  return false;
}

} // namespace quorvella::providers
