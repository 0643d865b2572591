#pragma once
// `confirm_open_external_url`: a link that a console page's guard stopped is opened in the system's browser only
// after the user agreed in a warning dialog. The dialog waits for the user on the main thread, not on a worker; a
// window has at most one such question open (a page cannot stack dialogs), and after the user declined one it asks
// nothing for a few seconds (a page cannot nag); and the name shown for a console window is the one its station
// had when the window opened, whatever the page says, also after the station was deleted.
#include "core/app/app_state.h"
#include "core/app/pending_confirmations.h"
#include "core/app/shell.h"
#include "core/bridge/call.h"

#include <functional>
#include <string>
#include <string_view>

namespace quorvella::console {

struct ExternalLinkRequest {
  std::string url;
  std::string station_name; // shown only for calls from the application windows
  std::string reason;
};

// "弹出新窗口", "新标签页链接", "跨域跳转", else "外部链接".
std::string reason_label(std::string_view reason);

// Answers through `reply` exactly once: at once for a refused address or a window whose question is still open or
// that declined one lately, otherwise when the user has answered. `state` may be null for calls from the application
// windows.
void confirm_open_external_url(app::Shell& shell, const app::AppState* state, app::PendingConfirmations& pending,
                               std::string_view window_label, const ExternalLinkRequest& request,
                               std::function<void(bridge::Answer)> reply);

} // namespace quorvella::console
