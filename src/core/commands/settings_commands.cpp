#include "core/commands/settings_commands.h"

#include "core/app/events.h"
#include "core/app/window_settings.h"
#include "core/commands/answers.h"
#include "core/store/normalize.h"

#include <utility>

namespace quorvella::commands {
namespace {

// Puts `next` in place of the held data and applies its settings to the windows, then saves it. After a failure of
// either step the held data is `previous` again, the windows get its settings back (a failure of that is not
// reported) and the failure's text comes back. The lock is held throughout, so nobody sees `next` unless it stays.
std::expected<void, std::string> apply_and_save(CommandContext& env, app::AppState& state, app::DataSlot::Guard& held,
                                                AppData next) {
  AppData previous = std::exchange(*held, std::move(next));
  auto done = app::apply_window_settings(env.shell, env.platform, held->settings);
  if (done)
    done = save_held(env, state, held);
  if (!done) {
    *held = std::move(previous);
    (void)app::apply_window_settings(env.shell, env.platform, held->settings);
  }
  return done;
}

} // namespace

bridge::Answer save_settings(CommandContext& env, AppSettings settings, app::AppState& state) {
  settings.refreshConcurrency = store::clamp_concurrency(settings.refreshConcurrency);
  const DataCopy copy = [&]() -> DataCopy {
    auto data = state.app_data->lock();
    AppData next = clone_app_data(*data);
    next.settings = settings;
    if (auto done = apply_and_save(env, state, data, std::move(next)); !done)
      return std::unexpected(done.error());
    (void)app::emit(env.shell, app::events::settings_updated, settings);
    return clone_app_data(*data);
  }();
  return app_data_answer(env, copy);
}

bridge::Answer import_app_data(CommandContext& env, AppDataImport input, app::AppState& state) {
  auto document = store::import_app_data_impl(std::move(input), env.refresh.store.clock);
  if (!document)
    return std::unexpected(document.error());
  {
    auto data = state.app_data->lock();
    if (auto done = apply_and_save(env, state, data, clone_app_data(*document)); !done)
      return std::unexpected(done.error());
  }
  state.persistence_notice.set(std::nullopt);
  announce_stations_changed(env.shell);
  return app_data_to_json(*document);
}

} // namespace quorvella::commands
