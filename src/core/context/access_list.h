#pragma once
// Who may call what over the bridge. Program commands go to the six application windows (and only the link
// confirmation to console windows); the shell's own commands need a grant for the calling window. Nothing is
// accepted from a sub-frame, and application windows only from the application's origin.
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::context {

struct Caller {
  std::string_view label;  // the calling window
  std::string_view origin; // the origin of the calling page, e.g. "quorvella://localhost"
  bool main_frame = true;
};

struct Grant {
  std::vector<std::string_view> windows; // label patterns ("*" matches any run of characters)
  bool local_only = true;                // only pages of the application origin
};

struct AccessEntry {
  std::string_view command; // "plugin:<group>|<name>"
  std::vector<Grant> grants;
};

struct AccessList {
  std::vector<AccessEntry> entries;
  std::vector<std::string_view> opener_url_patterns;
};

inline constexpr std::string_view shell_command_prefix = "plugin:";
inline constexpr std::string_view console_command = "confirm_open_external_url";

// The capability "default": the shell commands this shell carries, for the six application windows.
const AccessList& default_access_list();

// Allowed, or the refusal text the page receives.
std::expected<void, std::string> check_access(const AccessList& list, const Caller& caller, std::string_view command);

// The link opener's scope; the refusal text when the link is outside it.
std::expected<void, std::string> check_opener_url(const AccessList& list, std::string_view url);

bool glob_match(std::string_view pattern, std::string_view text);

} // namespace quorvella::context
