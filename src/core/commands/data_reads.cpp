#include "core/commands/data_reads.h"

#include "core/commands/answers.h"
#include "core/json/value.h"
#include "core/system/machine_id.h"

namespace quorvella::commands {
namespace {

constexpr int state_lookups = 60;
constexpr auto state_lookup_pause = std::chrono::milliseconds(50);

} // namespace

std::expected<std::shared_ptr<app::AppState>, std::string> wait_for_app_state(CommandContext& env) {
  for (int lookup = 0; lookup < state_lookups; ++lookup) {
    if (auto state = env.registry.get())
      return state;
    env.refresh.runtime.sleep_for(state_lookup_pause);
  }
  return std::unexpected(std::string(not_initialised_text));
}

bridge::Answer get_app_data(CommandContext& env) {
  auto state = wait_for_app_state(env);
  if (!state)
    return std::unexpected(state.error());
  // Written straight from the data under its lock: a copy taken under the lock first costs about as long as the
  // writing, and as much memory again.
  return app_data_to_json(*(*state)->app_data->lock(), env.answer_storage.take());
}

bridge::Answer get_persistence_notice(CommandContext& env) {
  auto state = wait_for_app_state(env);
  if (!state)
    return std::unexpected(state.error());
  const std::optional<PersistenceNotice> notice = (*state)->persistence_notice.get();
  return notice ? serialize_persistence_notice(*notice) : *null_answer();
}

bridge::Answer get_machine_uuid(CommandContext& env) {
  return json::to_json(json::Value(system::read_machine_id(env.platform).value_or(std::string())));
}

} // namespace quorvella::commands
