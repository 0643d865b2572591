/*
 * Keeps the payloads of the pop-up windows in slots of the shared state and shows or hides the
 * windows to match. Showing an update fills its slot before the window is queued, the getters
 * answer a copy of a slot or null, and hiding empties the slot before the window is closed. A held
 * required update is the exception: it resists both replacement and an ordinary hide.
 */
#include "core/commands/popup_commands.h"

#include "core/app/window_routines.h"
#include "core/commands/answers.h"
#include "core/commands/data_reads.h"

namespace quorvella::commands {
namespace {

// An empty slot counts as not required, so it can be filled or cleared freely.
bool holds_required(const std::optional<UpdateWindowPayload>& held) {
  return held && held->mode == UpdateMode::required;
}

// A copy of the slot's content in its answer form, or null.
template <class T> bridge::Answer slot_answer(const app::ValueSlot<std::optional<T>>& slot) {
  const std::optional<T> copy = slot.get();
  return copy ? json::write(*copy, json::Form::answer) : *null_answer();
}

} // namespace

bridge::Answer show_update_window(CommandContext& env, UpdateWindowPayload payload) {
  auto state = wait_for_app_state(env);
  if (!state)
    return std::unexpected(bridge::not_registered_text("show_update_window"));
  auto& slot = (*state)->update_window_payload;
  // A clone, because `payload` is still needed for its mode and as the fallback below.
  std::optional<UpdateWindowPayload> shown = clone_update_window_payload(payload);
  // A new required update replaces whatever is held, even another required one.
  if (payload.mode == UpdateMode::required)
    slot.set(shown);
  else if (!slot.set_unless(shown, holds_required))
    shown = slot.get(); // the held required update is shown again
  // `shown` can be empty here if another task cleared the slot between the refused set and the
  // read; the caller's own payload is then shown.
  return status_answer(
      app::queue_show_update_window(env.shell, shown ? std::move(*shown) : std::move(payload), env.err));
}

// With a required update held, a missing, null or false flag answers null and leaves both slot and
// window alone; true clears the slot and queues the hiding.
bridge::Answer hide_update_window(CommandContext& env, app::AppState& state, std::optional<bool> allow_required) {
  // The test of the held mode and the clearing form one lock section.
  if (allow_required.value_or(false))
    state.update_window_payload.set(std::nullopt);
  else if (!state.update_window_payload.set_unless(std::nullopt, holds_required))
    return null_answer();
  return status_answer(app::queue_hide_update_window(env.shell, env.err));
}

bridge::Answer get_update_window_payload(CommandContext&, app::AppState& state) {
  return slot_answer(state.update_window_payload);
}

bridge::Answer get_force_reminder_payload(CommandContext&, app::AppState& state) {
  return slot_answer(state.force_reminder_payload);
}

bridge::Answer hide_force_reminder_window(CommandContext& env, app::AppState& state) {
  // Emptied first, so the payload stays dropped even if closing the window fails.
  state.force_reminder_payload.set(std::nullopt);
  return status_answer(app::hide_force_reminder_popup(env.shell));
}

bridge::Answer hide_security_notice_window(CommandContext& env) {
  return status_answer(app::hide_security_notice_popup(env.shell));
}

bridge::Answer get_low_balance_alert_payload(CommandContext&, app::AppState& state) {
  return slot_answer(state.low_balance_alert);
}

bridge::Answer hide_low_balance_alert_window(CommandContext& env, app::AppState& state) {
  state.low_balance_alert.set(std::nullopt);
  return status_answer(app::hide_low_balance_alert_popup(env.shell));
}

} // namespace quorvella::commands
