#pragma once
// Storing a station from the editor: kind, address, sign-in mode and credentials cleaned and checked, a sign-in
// for mode "login" (with the data held across it), then saved and announced.
#include "core/app/app_state.h"
#include "core/bridge/call.h"
#include "core/commands/command_context.h"

namespace quorvella::commands {

inline constexpr std::string_view login_fields_missing_text = "请输入登录账号和密码";
inline constexpr std::string_view duplicate_station_id_text = "已有中转站使用这个 ID，无法重复添加";

bridge::Answer add_station(CommandContext& env, Station station, app::AppState& state);
bridge::Answer update_station(CommandContext& env, Station station, app::AppState& state);

} // namespace quorvella::commands
