#pragma once
// The scripts a station console window carries. The session script plants the station's sign-in in the station's
// own web front end (only on the expected origin) and moves on to its console page; the link guard hands every link
// that leaves the station's origin to the external-link confirmation. Each is one function expression called at once
// with its values written as JSON literals, so a page receives each value as an exact text. Nothing can fail: the
// JSON writer always produces a valid literal.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvella::console {

struct SessionScript {
  std::string expected_origin; // the only origin whose documents may run it
  std::string text;
};

// Session cookie, then the local-storage entries "new-api-user", "user", "status", "quota_display_type",
// "quota_per_unit", "system_name" (each only when not blank); target "{origin}/console".
SessionScript build_newapi_console_script(std::string_view base_url, std::string_view cookie,
                                          std::string_view new_api_user, std::string_view user_json,
                                          std::string_view status_json, std::string_view quota_display_type,
                                          std::string_view quota_per_unit, std::string_view system_name);

// Local storage "auth_token", "auth_user", "refresh_token" (only when not blank), "token_expires_at";
// target "{origin}/dashboard".
SessionScript build_sub2api_console_script(std::string_view base_url, std::string_view access_token,
                                           std::string_view user_json, std::string_view refresh_token,
                                           std::int64_t expires_at_ms);

// "userToken" := {"__version":"0","value":<cleaned token>} in local and then session storage; target
// "{origin}/usage".
SessionScript build_deepseek_console_script(std::string_view platform_origin, std::string_view token);

std::string build_console_link_guard_script(std::string_view origin, std::string_view display_name);

} // namespace quorvella::console
