#pragma once
// Labels of the six application windows; console windows are "console-" followed by a station id.
#include <string_view>

namespace quorvella::context::labels {

inline constexpr std::string_view widget = "widget";
inline constexpr std::string_view main = "main";
inline constexpr std::string_view update = "update";
inline constexpr std::string_view security_notice = "security-notice";
inline constexpr std::string_view force_reminder = "force-reminder";
inline constexpr std::string_view low_balance_alert = "low-balance-alert";
inline constexpr std::string_view console_prefix = "console-";

} // namespace quorvella::context::labels
