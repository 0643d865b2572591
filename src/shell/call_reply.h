#pragma once
// How the answer of one page call gets back to its page from whichever thread it comes: on the web channel, or,
// when it is large and the page an application page, under a ticket the page reads over the application scheme.
#include "core/bridge/call.h"
#include "shell/answer_tickets.h"
#include "shell/page_bridge.h"

#include <functional>

namespace quorvella::shell {

class QtShell;

// The reply to call `id` of the page behind `bridge`; `app_bridge` is that page's application bridge, null for a
// console page. `delivered` runs on the main thread once the answer has gone out (or the page is gone).
std::function<void(bridge::Answer)> call_reply(QtShell& shell, AnswerTickets& tickets, PageBridge& bridge,
                                               AppPageBridge* app_bridge, const QString& id,
                                               std::function<void()> delivered);

} // namespace quorvella::shell
