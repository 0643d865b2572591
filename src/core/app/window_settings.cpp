/*
 * Applies the windows first and start at login last, without undoing earlier steps: when the
 * widget fails, the main window keeps its new setting and start at login is not touched.
 */
#include "core/app/window_settings.h"

#include "core/app/window_routines.h"

namespace quorvella::app {

Status apply_window_settings(Shell& shell, system::Platform& platform, const AppSettings& settings) {
  if (auto done = set_main_always_on_top(shell, settings.alwaysOnTop); !done)
    return done;
  if (auto done = set_widget_visible(shell, settings.widgetEnabled); !done)
    return done;
  auto enabled = platform.start_at_login_enabled();
  if (!enabled)
    return std::unexpected(enabled.error());
  if (*enabled == settings.autoLaunchEnabled)
    return {};
  return platform.set_start_at_login(settings.autoLaunchEnabled);
}

} // namespace quorvella::app
