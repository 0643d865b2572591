#pragma once
// The commands that only read: the whole document, the loader's notice and the machine identifier.
#include "core/bridge/call.h"
#include "core/commands/command_context.h"

#include <expected>
#include <memory>
#include <string>

namespace quorvella::commands {

inline constexpr std::string_view not_initialised_text = "应用尚未完成初始化，请稍后再试";

// The shared state, looked up at once and then every 50 ms, 60 times at most; then `not_initialised_text`.
std::expected<std::shared_ptr<app::AppState>, std::string> wait_for_app_state(CommandContext& env);

bridge::Answer get_app_data(CommandContext& env);
bridge::Answer get_persistence_notice(CommandContext& env);
// Never refused: an identifier that can't be read is the empty text.
bridge::Answer get_machine_uuid(CommandContext& env);

} // namespace quorvella::commands
