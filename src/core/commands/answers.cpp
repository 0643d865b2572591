#include "core/commands/answers.h"

#include "core/store/store_file.h"

namespace quorvella::commands {

std::expected<void, std::string> save_locked(CommandEnv& env, app::AppState& state, const AppData& data) {
  return store::save_app_data(env.store, state.store_path, data, *state.store_session);
}

void announce_stations_changed(app::Shell& shell) {
  (void)shell.emit_to_app_windows("stations-changed", "null");
}

DataCopy save_announce_copy(CommandEnv& env, app::AppState& state, const AppData& held) {
  if (auto saved = save_locked(env, state, held); !saved)
    return std::unexpected(saved.error());
  announce_stations_changed(env.shell);
  return clone_app_data(held);
}

} // namespace quorvella::commands
