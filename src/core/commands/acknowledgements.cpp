/*
 * Stores the user's confirmation of a reminder or notice under the `app_data` lock, then hides its
 * window. If the save fails, the command answers with the error and the window is not hidden.
 */
#include "core/commands/acknowledgements.h"

#include "core/app/window_routines.h"
#include "core/commands/answers.h"
#include "core/store/normalize.h"
#include "core/text/unicode.h"

#include <algorithm>

namespace quorvella::commands {
namespace {

// Marks a reminder of mode "once" as read and saves; nothing to do when it is marked already.
std::expected<void, std::string> record_read(CommandContext& env, app::AppState& state, std::string stamp) {
  auto data = state.app_data->lock();
  auto& marks = data->readForceReminderUpdatedAts;
  if (std::ranges::find(marks, stamp) != marks.end())
    return {};
  marks.push_back(std::move(stamp));
  // Trimmed before the save, so the file gets the shortened list.
  store::keep_newest_read_marks(marks);
  return save_held(env, state, data);
}

} // namespace

bridge::Answer acknowledge_force_reminder(CommandContext& env, app::AppState& state) {
  const std::optional<ForceReminderPayload> held = state.force_reminder_payload.get();
  if (held) {
    const std::optional<std::string>& stamp = held->updatedAt;
    if (held->mode == ReminderMode::once && stamp && !text::is_blank(*stamp)) {
      if (auto recorded = record_read(env, state, text::trim_copy(*stamp)); !recorded)
        return std::unexpected(recorded.error());
    }
    // Sent for every mode that has a stamp, and only after any recording succeeded. The task owns
    // its copies of the callback and the text, as it may outlive this call.
    if (stamp && env.report_force_reminder_read)
      env.spawn("report_force_reminder_read",
                [report = env.report_force_reminder_read, text = *stamp] { report(text); });
  }
  // Cleared only now, so a failed save leaves the reminder held.
  state.force_reminder_payload.set(std::nullopt);
  return status_answer(app::hide_force_reminder_popup(env.shell));
}

// The inner block releases the lock before the window is hidden. A notice already acknowledged
// skips the save but still closes the window.
bridge::Answer acknowledge_security_notice(CommandContext& env, app::AppState& state) {
  {
    auto data = state.app_data->lock();
    if (!data->securityNoticeAcknowledged) {
      data->securityNoticeAcknowledged = true;
      if (auto saved = save_held(env, state, data); !saved)
        return std::unexpected(saved.error());
    }
  }
  return status_answer(app::hide_security_notice_popup(env.shell));
}

} // namespace quorvella::commands
