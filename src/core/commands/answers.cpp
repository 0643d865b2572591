/*
 * Saves the live data through the guard the caller already holds, and tells the windows about
 * changed stations.
 */
#include "core/commands/answers.h"

#include "core/app/events.h"

namespace quorvella::commands {

std::expected<void, std::string> save_held(CommandContext& env, app::AppState& state, app::DataSlot::Guard& held) {
  return held.save(env.refresh.store, state.store_path);
}

void announce_stations_changed(app::Shell& shell) {
  (void)app::emit(shell, app::events::stations_changed, nullptr);
}

// The save comes first, so a failed one announces nothing; the copy is made while the guard is
// still held.
DataCopy save_announce_copy(CommandContext& env, app::AppState& state, app::DataSlot::Guard& held) {
  if (auto saved = save_held(env, state, held); !saved)
    return std::unexpected(saved.error());
  announce_stations_changed(env.shell);
  return clone_app_data(*held);
}

} // namespace quorvella::commands
