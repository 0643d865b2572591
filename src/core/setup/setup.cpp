#include "core/setup/setup.h"

#include "core/app/tray.h"
#include "core/app/window_settings.h"
#include "core/context/window_labels.h"
#include "core/refresh/refresh_loop.h"
#include "core/setup/startup_checks.h"
#include "core/store/store_file.h"
#include "core/store/store_paths.h"
#include "core/text/fill.h"
#include "core/time/clock.h"

namespace quorvella::setup {

namespace labels = context::labels;

app::Status setup_app(SetupContext& c) {
  auto folder = c.platform.app_data_dir();
  if (!folder)
    return std::unexpected(text::fill("cannot resolve the application data folder: {}", {folder.error()}));
  auto store_path = *folder / store::kStoreFileName;

  auto loaded = store::load_app_data(c.refresh.store, store_path);
  if (!loaded)
    return std::unexpected(loaded.error());
  if (loaded->notice)
    c.err << loaded->notice->message << '\n';

  // The load has pruned the history; what it dropped leaves the disk with this save.
  if (loaded->history_pruned || loaded->save_now)
    (void)store::save_app_data(c.refresh.store, store_path, loaded->data,
                               loaded->session); // runs on with the data in memory

  const bool widget_enabled = loaded->data.settings.widgetEnabled;
  const bool acknowledged = loaded->data.securityNoticeAcknowledged;
  (void)app::apply_window_settings(c.shell, c.platform, loaded->data.settings);

  auto state = app::make_app_state(store_path, std::move(loaded->data), std::move(loaded->notice), loaded->session);
  c.registry.set(state);
  refresh::start_refresh_loop(c.refresh, std::move(state));

  // Shown and focused directly: no "main-window-shown" and no wait, unlike bringing it to the front.
  if (!widget_enabled && c.shell.has_window(labels::main)) {
    (void)c.shell.window_op(labels::main, app::WindowOp::show);
    (void)c.shell.window_op(labels::main, app::WindowOp::set_focus);
  }
  if (auto tray = app::build_tray_menu(c.shell, c.registry); !tray)
    return tray;
  if (c.service)
    start_startup_checks({c.shell, c.registry.get(), *c.service, c.refresh.runtime}, acknowledged);
  return {};
}

} // namespace quorvella::setup
