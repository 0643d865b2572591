/*
 * Holds the fixed table of application windows and composes the pages' content security policy.
 * The table is the single source for labels, pages and sizes: the access check looks callers up in
 * it, and the start-up check walks it to confirm that each page is embedded. The policy text
 * depends only on the origins passed in.
 */
#include "core/context/app_config.h"

#include "core/context/window_labels.h"

namespace quorvella::context {

const std::array<WindowDefinition, 6>& window_definitions() {
  namespace l = labels;
  // Values follow the field order of WindowDefinition. The last five are plain bools, so two
  // swapped ones would still compile. The table is built on first use and not changed afterwards.
  static const std::array<WindowDefinition, 6> windows = {{
      {l::widget,
       "/windows/widget.html",
       "Quorvella · 摘要",
       {210, 180},
       LogicalSize{146, 86},
       LogicalSize{320, 340},
       LogicalPoint{20, 100},
       true,
       false,
       false,
       false,
       false},
      {l::main,
       "/windows/index.html",
       "Quorvella",
       {390, 720},
       LogicalSize{340, 520},
       std::nullopt,
       std::nullopt,
       false,
       true,
       true,
       true,
       false},
      {l::update,
       "/windows/update.html",
       "Quorvella · 更新提醒",
       {520, 290},
       LogicalSize{480, 290},
       LogicalSize{560, 520},
       std::nullopt,
       false,
       false,
       true,
       false,
       true},
      {l::security_notice,
       "/windows/security-notice.html",
       "Quorvella · 数据安全提示",
       {400, 300},
       LogicalSize{400, 300},
       LogicalSize{400, 600},
       std::nullopt,
       false,
       false,
       true,
       false,
       true},
      {l::force_reminder,
       "/windows/force-reminder.html",
       "Quorvella · 强制提醒",
       {420, 260},
       LogicalSize{420, 260},
       LogicalSize{420, 560},
       std::nullopt,
       false,
       false,
       true,
       false,
       true},
      {l::low_balance_alert,
       "/windows/low-balance-alert.html",
       "Quorvella · 低余额提醒",
       {360, 172},
       LogicalSize{360, 172},
       LogicalSize{360, 420},
       std::nullopt,
       false,
       false,
       true,
       false,
       true},
  }};
  return windows;
}

// The result points into the static table, so it stays valid for the rest of the run and must not
// be freed. Null means the label is not an application window's, which includes console windows.
const WindowDefinition* find_window_definition(std::string_view label) {
  for (const auto& w : window_definitions())
    if (w.label == label)
      return &w;
  return nullptr;
}

// Origins are joined in unescaped, so they must be plain origins: a space would split one into two
// sources and a semicolon would end the directive early.
std::string content_security_policy(const ConnectOrigins& origins) {
  // The bridge is a web channel, not a network origin, so connect-src names no bridge origin.
  std::string connect = "connect-src 'self' ipc:";
  // An unset service adds nothing, leaving just 'self' and ipc: when the other list is empty too.
  if (!origins.service.empty())
    connect += " " + origins.service;
  for (const auto& o : origins.deepseek)
    connect += " " + o;
  const std::string directives[] = {
      "default-src 'self'",
      "script-src 'self'",
      "style-src 'self' 'unsafe-inline'",
      "img-src 'self' asset: data: blob: https:",
      "font-src 'self' data:",
      connect,
      "media-src 'self' asset: data: blob:",
      "frame-src 'self' https:",
  };
  std::string policy;
  for (std::size_t i = 0; i < std::size(directives); ++i)
    policy += directives[i] + (i + 1 < std::size(directives) ? "; " : ";");
  return policy;
}

} // namespace quorvella::context
