#include "core/app/startup_checks.h"

#include "core/app/window_labels.h"
#include "core/app/window_routines.h"
#include "core/cloud/force_reminder.h"
#include "core/cloud/version_check.h"
#include "core/text/unicode.h"

#include <algorithm>

namespace quorvella::app {
namespace {

using namespace std::chrono_literals;

// From the task's start: the notice is shown, then the reminder asked for, at these points.
constexpr auto notice_at = 800ms;
constexpr auto reminder_at = 1'200ms;
// While the notice is on screen the reminder waits, looking this often, at most this many times.
constexpr auto notice_look_every = 400ms;
constexpr int notice_looks = 20;

bool already_read(AppState& state, const ForceReminderPayload& reminder) {
  if (reminder.mode != "once" || !reminder.updatedAt)
    return false;
  const std::string_view stamp = text::trim(*reminder.updatedAt);
  if (stamp.empty())
    return false;
  const auto data = state.app_data->lock();
  return std::ranges::find(data->readForceReminderUpdatedAts, stamp) != data->readForceReminderUpdatedAts.end();
}

// Until the notice is gone, looking a bounded number of times; the reminder then shows beside it.
void wait_while_notice_visible(const StartupContext& c) {
  for (int look = 0; look < notice_looks; ++look) {
    if (!c.shell.has_window(labels::security_notice))
      return;
    const auto visible = c.shell.is_visible(labels::security_notice);
    if (!visible || !*visible)
      return;
    c.sleeper.sleep_for(notice_look_every);
  }
}

} // namespace

void set_update_window_payload(AppState& state, std::optional<UpdateWindowPayload> payload) {
  *state.update_window_payload->lock() = std::move(payload);
}

void run_startup_checks(const StartupContext& c, bool acknowledged) {
  const auto start = c.sleeper.now();
  const auto notice_deadline = start + notice_at;
  const auto reminder_deadline = start + reminder_at;

  auto update = cloud::check_required_update(c.service);
  if (update && *update) {
    UpdateWindowPayload payload = cloud::required_update_payload(**update);
    set_update_window_payload(*c.state, clone_update_window_payload(payload));
    (void)queue_show_update_window(c.shell, serialize_update_window_payload(payload), c.err);
    return;
  }
  if (!update)
    c.err << "启动时检查强制更新失败: " << update.error() << '\n';

  if (!acknowledged) {
    c.sleeper.sleep_until(notice_deadline);
    (void)queue_show_security_notice_window(c.shell, c.err);
  }
  c.sleeper.sleep_until(reminder_deadline);

  auto reminder = cloud::fetch_force_reminder(c.service);
  if (!reminder || already_read(*c.state, *reminder))
    return;
  wait_while_notice_visible(c);
  // Stored before the window's job is posted, so a page that asks when its window shows finds it.
  *c.state->force_reminder_payload->lock() = cloud::clone_force_reminder_payload(*reminder);
  (void)queue_show_force_reminder_window(c.shell, cloud::serialize_force_reminder_payload(*reminder), c.err);
}

} // namespace quorvella::app
