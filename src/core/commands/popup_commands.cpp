#include "core/commands/popup_commands.h"

#include "core/app/window_routines.h"
#include "core/commands/answers.h"
#include "core/commands/data_reads.h"

namespace quorvella::commands {
namespace {

constexpr std::string_view required_mode = "required";

// A copy of the slot's content in its answer form, or null.
template <class T> Answer slot_answer(app::Slot<std::optional<T>>& slot) {
  const std::optional<T> copy = *slot->lock();
  return copy ? json::write(*copy, json::Form::answer) : *null_answer();
}

} // namespace

Answer show_update_window(CommandEnv& env, UpdateWindowPayload payload) {
  auto state = wait_for_app_state(env);
  if (!state)
    return std::unexpected(not_registered_text("show_update_window"));
  UpdateWindowPayload shown = [&] {
    auto held = (*state)->update_window_payload->lock();
    if (held->has_value() && (*held)->mode == required_mode && payload.mode != required_mode)
      return clone_update_window_payload(**held);
    *held = clone_update_window_payload(payload);
    return payload;
  }();
  return status_answer(app::queue_show_update_window(env.shell, serialize_update_window_payload(shown), env.err));
}

Answer hide_update_window(CommandEnv& env, app::AppState& state, std::optional<bool> allow_required) {
  {
    auto held = state.update_window_payload->lock();
    if (!allow_required.value_or(false) && held->has_value() && (*held)->mode == required_mode)
      return null_answer();
    held->reset();
  }
  return status_answer(app::queue_hide_update_window(env.shell, env.err));
}

Answer get_update_window_payload(CommandEnv&, app::AppState& state) {
  return slot_answer(state.update_window_payload);
}

Answer get_force_reminder_payload(CommandEnv&, app::AppState& state) {
  return slot_answer(state.force_reminder_payload);
}

Answer hide_force_reminder_window(CommandEnv& env, app::AppState& state) {
  state.force_reminder_payload->lock()->reset();
  return status_answer(app::hide_force_reminder_popup(env.shell));
}

Answer hide_security_notice_window(CommandEnv& env) {
  return status_answer(app::hide_security_notice_popup(env.shell));
}

Answer get_low_balance_alert_payload(CommandEnv&, app::AppState& state) {
  return slot_answer(state.low_balance_alert);
}

Answer hide_low_balance_alert_window(CommandEnv& env, app::AppState& state) {
  state.low_balance_alert->lock()->reset();
  return status_answer(app::hide_low_balance_alert_popup(env.shell));
}

} // namespace quorvella::commands
