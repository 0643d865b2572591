#pragma once
// The review of a station written on this device: one per station, recognised by its id or by its address.
#include "core/app/app_state.h"
#include "core/bridge/call.h"
#include "core/commands/command_context.h"
#include "core/model/review.h"

namespace quorvella::commands {

bridge::Answer save_station_review_record(CommandContext& env, SaveStationReviewRecordInput input,
                                          app::AppState& state);

} // namespace quorvella::commands
