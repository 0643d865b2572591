#include "core/commands/settings_commands.h"

#include "core/app/window_settings.h"
#include "core/commands/answers.h"
#include "core/store/normalize.h"

namespace quorvella::commands {
namespace {

// Applies `next` to the windows and writes `document`; after a failure of either the windows get `previous` back
// (a failure of that is not reported) and the failure's text comes back. The caller holds `app_data`.
std::expected<void, std::string> apply_and_save(CommandEnv& env, app::AppState& state, const AppSettings& previous,
                                                const AppSettings& next, const AppData& document) {
  auto done = app::apply_window_settings(env.shell, env.platform, next);
  if (done)
    done = save_locked(env, state, document);
  if (!done)
    (void)app::apply_window_settings(env.shell, env.platform, previous);
  return done;
}

} // namespace

Answer save_settings(CommandEnv& env, AppSettings settings, app::AppState& state) {
  settings.refreshConcurrency = store::clamp_concurrency(settings.refreshConcurrency);
  const DataCopy copy = [&]() -> DataCopy {
    auto data = state.app_data->lock();
    AppData document = clone_app_data(*data);
    const AppSettings previous = document.settings;
    document.settings = settings;
    if (auto done = apply_and_save(env, state, previous, settings, document); !done)
      return std::unexpected(done.error());
    data->settings = settings;
    (void)env.shell.emit_to_app_windows("settings-updated", serialize_app_settings(settings, json::Form::answer));
    return clone_app_data(*data);
  }();
  return app_data_answer(copy);
}

Answer import_app_data(CommandEnv& env, AppDataImport input, app::AppState& state) {
  auto document = store::import_app_data_impl(std::move(input), env.store.clock);
  if (!document)
    return std::unexpected(document.error());
  {
    auto data = state.app_data->lock();
    if (auto done = apply_and_save(env, state, data->settings, document->settings, *document); !done)
      return std::unexpected(done.error());
    *data = clone_app_data(*document);
  }
  *state.persistence_notice->lock() = std::nullopt;
  announce_stations_changed(env.shell);
  return app_data_to_json(*document);
}

} // namespace quorvella::commands
