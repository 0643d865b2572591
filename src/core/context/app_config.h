#pragma once
// The program's fixed description: identity, the six windows in creation order and the pages' policy.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::context {

struct LogicalSize {
  double width = 0;
  double height = 0;
  bool operator==(const LogicalSize&) const = default;
};

struct LogicalPoint {
  double x = 0;
  double y = 0;
};

// Every window is frameless, transparent, always on top, focusable, created at start; the rest differs.
struct WindowDefinition {
  std::string_view label;
  std::string_view page; // a path of the embedded assets
  std::string_view title;
  LogicalSize size;
  std::optional<LogicalSize> min_size;
  std::optional<LogicalSize> max_size;
  std::optional<LogicalPoint> position; // none: the system's choice, or centred when `centered`
  bool visible_at_start;
  bool resizable;
  bool maximizable;
  bool taskbar_button;
  bool centered;
};

inline constexpr std::string_view product_name = "Quorvella";
inline constexpr std::string_view app_version = "0.3.24";
inline constexpr std::string_view app_identifier = "com.quorvella.desktop";
inline constexpr std::string_view app_scheme = "quorvella";
inline constexpr std::string_view app_host = "localhost";
inline constexpr std::string_view app_origin = "quorvella://localhost";

const std::array<WindowDefinition, 6>& window_definitions();
const WindowDefinition* find_window_definition(std::string_view label);

// The outside origins the pages may connect to (build settings).
struct ConnectOrigins {
  std::string service;               // the maker's service
  std::vector<std::string> deepseek; // platform, chat, API
};

// The pages' content security policy, without script hashes.
std::string content_security_policy(const ConnectOrigins& origins);

} // namespace quorvella::context
