#include "core/setup/startup_checks.h"

#include "core/app/window_routines.h"
#include "core/cloud/force_reminder.h"
#include "core/cloud/version_check.h"
#include "core/context/window_labels.h"
#include "core/text/unicode.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace quorvella::setup {

namespace labels = context::labels;
namespace {

using namespace std::chrono_literals;

// From the task's start: the notice is shown, then the reminder asked for, at these points.
constexpr auto notice_at = 800ms;
constexpr auto reminder_at = 1'200ms;
// While the notice is on screen the reminder waits, looking this often, at most this many times.
constexpr auto notice_look_every = 400ms;
constexpr int notice_looks = 20;

// The task's waits for its fixed points. They are read on the runtime's clock, which is the wall clock: a wait is
// never longer than the point's own distance from the start, so a clock set back cannot stall the task.
class Deadline {
public:
  Deadline(const runtime::Runtime& runtime, std::chrono::milliseconds after)
      : runtime_(runtime), at_(runtime.clock().now() + after), after_(after) {}

  void wait() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - runtime_.clock().now());
    if (left.count() > 0)
      runtime_.sleep_for(std::min(left, after_));
  }

private:
  const runtime::Runtime& runtime_;
  std::chrono::system_clock::time_point at_;
  std::chrono::milliseconds after_;
};

bool already_read(app::AppState& state, const ForceReminderPayload& reminder) {
  if (reminder.mode != ReminderMode::once || !reminder.updatedAt)
    return false;
  const std::string_view stamp = text::trim(*reminder.updatedAt);
  if (stamp.empty())
    return false;
  const auto data = state.app_data->lock();
  return std::ranges::find(data->readForceReminderUpdatedAts, stamp) != data->readForceReminderUpdatedAts.end();
}

// Until the notice is gone, looking a bounded number of times; the reminder then shows beside it. A notice whose
// show still waits on the main thread counts as on screen: the window cannot say so yet.
void wait_while_notice_visible(const StartupContext& c, const std::atomic<bool>& notice_show_done) {
  for (int look = 0; look < notice_looks; ++look) {
    if (notice_show_done) {
      if (!c.shell.has_window(labels::security_notice))
        return;
      const auto visible = c.shell.is_visible(labels::security_notice);
      if (!visible || !*visible)
        return;
    }
    c.runtime.sleep_for(notice_look_every);
  }
}

} // namespace

void set_update_window_payload(app::AppState& state, std::optional<UpdateWindowPayload> payload) {
  state.update_window_payload.set(std::move(payload));
}

void run_startup_checks(const StartupContext& c, bool acknowledged) {
  const Deadline notice_deadline(c.runtime, notice_at);
  const Deadline reminder_deadline(c.runtime, reminder_at);

  auto update = cloud::check_required_update(c.service);
  if (update && *update) {
    UpdateWindowPayload payload = cloud::required_update_payload(**update);
    set_update_window_payload(*c.state, clone_update_window_payload(payload));
    (void)app::queue_show_update_window(c.shell, std::move(payload));
    return;
  }
  if (!update)
    c.runtime.write_error_line("启动时检查强制更新失败: " + update.error());

  // Posted work runs in order, so the notice's show is done once a mark posted after it has run.
  auto notice_show_done = std::make_shared<std::atomic<bool>>(true);
  if (!acknowledged) {
    notice_deadline.wait();
    notice_show_done->store(false);
    const bool queued = app::queue_show_security_notice_window(c.shell) &&
                        c.shell.post([notice_show_done] { notice_show_done->store(true); });
    if (!queued)
      notice_show_done->store(true); // the event loop has ended: no show is coming
  }
  reminder_deadline.wait();

  auto reminder = cloud::fetch_force_reminder(c.service);
  if (!reminder || already_read(*c.state, *reminder))
    return;
  wait_while_notice_visible(c, *notice_show_done);
  // Stored before the window's job is posted, so a page that asks when its window shows finds it.
  c.state->force_reminder_payload.set(cloud::clone_force_reminder_payload(*reminder));
  (void)app::queue_show_force_reminder_window(c.shell, std::move(*reminder));
}

void start_startup_checks(StartupContext context, bool acknowledged) {
  runtime::Runtime& runtime = context.runtime;
  // The handle is dropped: the task ends by itself and its runtime outlives it.
  (void)runtime.spawn("run_startup_checks",
                      [context = std::move(context), acknowledged] { run_startup_checks(context, acknowledged); });
}

} // namespace quorvella::setup
