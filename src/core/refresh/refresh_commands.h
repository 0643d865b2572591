#pragma once
// The two refresh commands. Each runs inside the command's own task and answers the whole data as compact JSON,
// or one message text.
#include "core/app/app_state.h"
#include "core/bridge/call.h"
#include "core/refresh/refresh_context.h"

#include <string_view>

namespace quorvella::refresh {

// The station with this id (enabled or not) refreshed at once: merged, saved, announced with "stations-changed"
// every time, and its new low-balance alert shown alone. "未找到中转站" when no station has the id.
bridge::Answer refresh_station(const RefreshContext& env, app::AppState& state, std::string_view id);

// One pass over the enabled stations, as the background loop runs it; its error text is the answer.
bridge::Answer refresh_all(const RefreshContext& env, app::AppState& state);

} // namespace quorvella::refresh
