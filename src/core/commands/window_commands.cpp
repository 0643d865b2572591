/*
 * Carries out the window commands by handing them to the shell and the shared window routines,
 * turning their status into an answer. Only snapping does work of its own: it picks a window,
 * reads its geometry and the monitors, and moves it to the computed position.
 */
#include "core/commands/window_commands.h"

#include "core/app/window_routines.h"
#include "core/commands/answers.h"
#include "core/commands/snap_geometry.h"
#include "core/context/window_labels.h"

namespace quorvella::commands {
bridge::Answer snap_to_edge(CommandContext& env, std::optional<bool> auto_hide) {
  std::string_view label = context::labels::widget;
  // The widget is preferred when it exists; the main window is moved only in its absence.
  if (!env.shell.has_window(label))
    label = context::labels::main;
  if (!env.shell.has_window(label))
    return std::unexpected(std::string("未找到窗口"));
  auto window = env.shell.outer_geometry(label);
  if (!window)
    return std::unexpected(window.error());
  auto monitors = env.shell.monitors();
  if (!monitors)
    return std::unexpected(monitors.error());
  // Choosing the nearest monitor needs at least one to choose from.
  if (monitors->empty())
    return std::unexpected(std::string("未检测到显示器"));
  // A missing auto_hide counts as false.
  const auto target = snap_position(*window, nearest_monitor(*window, *monitors), auto_hide.value_or(false));
  return status_answer(env.shell.set_position(label, saturate_coordinate(target.x), saturate_coordinate(target.y)));
}

bridge::Answer set_always_on_top(CommandContext& env, bool value) {
  return status_answer(app::set_main_always_on_top(env.shell, value));
}

bridge::Answer show_main_window(CommandContext& env) {
  return status_answer(app::main_window_bring_to_front(env.shell));
}

bridge::Answer hide_main_window(CommandContext& env) {
  return status_answer(app::main_window_close(env.shell, env.exit_app));
}

bridge::Answer request_app_exit(CommandContext& env) {
  env.exit_app();
  return null_answer();
}

} // namespace quorvella::commands
