/*
 * Runs the start-up task on the test's own thread in virtual time and compares a timeline of
 * requests, window changes and events, each stamped in milliseconds since the start. The order
 * under test is the version check, the security notice at 800 ms, the reminder request at 1200 ms,
 * and then looks 400 ms apart until the notice is closed or the looks run out. The fake service's
 * routes and the sleeper's hook both run the posted window jobs, so a job shows up on the timeline
 * at the moment the task is blocked. Replies and hooks must be set before run() is called.
 */
#include "core/cloud/force_reminder.h"
#include "core/setup/startup_checks.h"
#include "support/advancing_sleeper.h"
#include "support/fake_platform.h"
#include "support/fake_service.h"
#include "support/fixed_clock.h"
#include "support/headless_shell.h"

#include <gtest/gtest.h>
#include <mutex>
#include <sstream>

namespace quorvella::setup {
namespace {

using app::AppState;
using app::make_app_state;
using app::WindowOp;
using testing::FakeReply;
using testing::FakeService;

// The version 0.3.24 in use is below the minimum of 0.4.0, which makes the update required. The
// space before the address and the line break in the notes are there on purpose: the payload below
// has the address trimmed and the notes split into a list.
const std::string required_data =
    R"({"latestVersion":"0.5.0","minSupportedVersion":"0.4.0","releaseUrl":" https://r.example/dl ","notes":"a\nb"})";
// Compared as text, so the order of the fields and the explicit nulls are part of what is checked.
const std::string required_payload =
    R"({"mode":"required","currentVersion":"0.3.24","latestVersion":"0.5.0","minSupportedVersion":"0.4.0",)"
    R"("notes":["a","b"],"primaryUpdateLink":"https://r.example/dl","fallbackUpdateLink":null,"errorMessage":null})";

// updated_at_json is put in as raw JSON, so a caller passes null or a string with its own quotes.
// The mode is placed between quotes without escaping. The spaces around the content let a test see
// that it is trimmed.
std::string reminder_reply(std::string_view mode, std::string_view updated_at_json) {
  return std::string(R"({"ok":true,"data":{"enabled":true,"mode":")") + std::string(mode) +
         R"(","type":"warning","content":" 请备份 ","updatedAt":)" + std::string(updated_at_json) + "}}";
}

// The task runs on the test's thread against the fake service; virtual time moves only by its waits (or by a
// fake request that takes long), and the "main thread" runs whenever the task sleeps or waits for a reply (the
// task's thread is blocked then, so the two never run at once).
class StartupChecks : public ::testing::Test {
protected:
  // The routes read version_reply and reminder when a request arrives, so a test may change them
  // after construction. Each route runs the window jobs before it notes the request, which puts a
  // show posted earlier ahead of the request on the timeline.
  StartupChecks() {
    sleeper.while_asleep = [this] { run_main_thread(); };
    for (const char* path : {FakeService::version_path, FakeService::reminder_path})
      service.server().route("GET", path, [this, path](const testing::RecordedRequest&) {
        run_main_thread();
        note(std::string("GET ") + path);
        return path == std::string(FakeService::version_path) ? version_reply : reminder;
      });
  }

  long long elapsed_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count();
  }

  // The routes call this while a request is being served and the test's thread calls it too, so
  // the timeline is guarded by the mutex.
  void note(std::string what) {
    std::lock_guard lock(mutex);
    timeline.push_back(std::to_string(elapsed_ms()) + "ms " + what);
  }

  std::vector<long long> pauses() const {
    std::vector<long long> out;
    for (auto p : sleeper.pauses())
      out.push_back(p.count());
    return out;
  }

  // The posted window jobs run; what they show, and the events they send, go on the timeline.
  void run_main_thread() {
    // seen remembers how far the journal has been read, so repeated calls put an entry on the
    // timeline once. Entries other than show, hide and event are passed over.
    shell.run_posted();
    for (; seen < shell.journal.size(); ++seen) {
      const std::string& entry = shell.journal[seen];
      if (entry.starts_with("show ") || entry.starts_with("hide "))
        note(entry);
      // The name starts at index 6, after "event ", and ends at the next space. The payload is cut
      // off here and can be read with event_payload.
      if (entry.starts_with("event "))
        note(entry.substr(0, entry.find(' ', 6)));
    }
  }

  // The user closes the notice at `at_ms`, during a sleep; until `busy_until_ms` the main thread is busy elsewhere
  // (loading the pages) and runs no posted job.
  void user_closes_notice_at(long long at_ms, long long busy_until_ms = 0) {
    // This replaces the hook set in the constructor and therefore has to run the window jobs
    // itself.
    sleeper.while_asleep = [this, at_ms, busy_until_ms] {
      shell.main_thread_busy = elapsed_ms() < busy_until_ms;
      run_main_thread();
      // The jobs run before this look, so a show that was still queued is already on screen and
      // can be closed in the same step. The second run below puts the hide on the timeline at
      // once.
      if (elapsed_ms() >= at_ms && shell.windows["security-notice"]) {
        (void)shell.window_op("security-notice", WindowOp::hide);
        run_main_thread();
      }
    };
  }

  // The task runs to its end inside this call. The last run of the window jobs catches what it
  // posted after its final wait, which no sleep or request would pick up.
  void run(bool acknowledged, std::optional<cloud::ServiceContext> context = std::nullopt) {
    run_startup_checks({shell, state, context.value_or(service.context(platform)), runtime}, acknowledged);
    run_main_thread();
  }

  std::vector<std::string> events() {
    std::lock_guard lock(mutex);
    return timeline;
  }

  // The first match is returned. The 7 skips "event " and the space after the name, so "event x
  // {}" gives "{}". The text for no match is not JSON and cannot be taken for a payload.
  std::string event_payload(std::string_view event) const {
    for (const auto& entry : shell.journal)
      if (entry.starts_with("event " + std::string(event) + " "))
        return entry.substr(event.size() + 7);
    return "(not sent)";
  }

  // The defaults lead to nothing: the latest version equals the one in use, and the reminder is
  // off. A test changes just the reply it is about.
  FakeReply version_reply = FakeReply::json(R"({"data":{"latestVersion":"0.3.24","minSupportedVersion":"0.3.0",)"
                                            R"("releaseUrl":"https://r.example"}})");
  FakeReply reminder = FakeReply::json(R"({"data":{"enabled":false,"content":""}})");
  testing::HeadlessShell shell = testing::HeadlessShell::with_app_windows();
  FakeService service;
  testing::FakePlatform platform;
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(1'765'000'000);
  // Taken from the clock before anything moves it, so it must stay declared after clock. The times
  // on the timeline count from here.
  const std::chrono::system_clock::time_point start = clock.now();
  testing::AdvancingSleeper sleeper{clock};
  std::ostringstream err;
  runtime::Runtime runtime{{&clock, &sleeper, &err}};
  std::shared_ptr<AppState> state = make_app_state("/tmp/unused.json", AppData{}, std::nullopt, {});
  std::mutex mutex;
  std::vector<std::string> timeline;
  std::size_t seen = 0;
};

// A required update ends the task at once: the notice is not shown although it was not
// acknowledged, and the reminder is not requested although one is ready. No wait is made either.
TEST_F(StartupChecks, ARequiredUpdateIsStoredShownAndEndsTheTask) {
  version_reply = FakeReply::json(R"({"data":)" + required_data + "}");
  reminder = FakeReply::json(reminder_reply("always", "null"));
  run(false);
  EXPECT_EQ(events(),
            (std::vector<std::string>{"0ms GET /public/version", "0ms event update-popup-data", "0ms show update"}));
  EXPECT_EQ(event_payload("update-popup-data"), required_payload);
  ASSERT_TRUE(state->update_window_payload.get());
  // The state holds the same payload as the event, so both are compared with one text.
  EXPECT_EQ(serialize_update_window_payload(*state->update_window_payload.get()), required_payload);
  EXPECT_TRUE(pauses().empty());
  EXPECT_EQ(err.str(), "");
}

TEST_F(StartupChecks, ShowsTheNoticeAt800msAndAsksForTheReminderAt1200ms) {
  reminder = FakeReply::json(reminder_reply("always", R"("r1")"));
  shell.windows["security-notice"] = false;
  // The reminder is shown when the sleep in which the user closes the notice ends.
  user_closes_notice_at(3'000);
  run(false);
  EXPECT_EQ(events(), (std::vector<std::string>{
                          "0ms GET /public/version",
                          "800ms show security-notice",
                          "1200ms GET /public/force-reminder",
                          "3200ms hide security-notice",
                          "3200ms event force-reminder-data",
                          "3200ms show force-reminder",
                      }));
  // 800 ms to the notice, 400 to the reminder request, then five looks. The close is due at 3'000
  // ms, which falls within the sleep from 2800 to 3200, so the hide and the reminder both carry
  // 3200 ms.
  EXPECT_EQ(pauses(), (std::vector<long long>{800, 400, 400, 400, 400, 400, 400}));
  const std::string payload = R"({"content":"请备份","mode":"always","type":"warning","updatedAt":"r1"})";
  EXPECT_EQ(event_payload("force-reminder-data"), payload);
  ASSERT_TRUE(state->force_reminder_payload.get());
  EXPECT_EQ(cloud::serialize_force_reminder_payload(*state->force_reminder_payload.get()), payload);
  EXPECT_FALSE(state->update_window_payload.get());
}

// The version reply takes 1.5 s, so the notice is asked for and the reminder fetched right after it, while the main
// thread is still busy (loading the pages) until 2 s: the notice's show waits in its queue, and the reminder waits
// for it instead of taking the notice's place on screen.
TEST_F(StartupChecks, TheReminderWaitsForANoticeWhoseShowIsStillQueued) {
  // This route replaces the constructor's. The clock moves before the note, so the request is
  // stamped with the time of its reply, 1500 ms.
  service.server().route("GET", FakeService::version_path, [this](const testing::RecordedRequest&) {
    clock.advance(std::chrono::milliseconds(1'500));
    note("GET /public/version");
    return version_reply;
  });
  reminder = FakeReply::json(reminder_reply("always", "null"));
  // The hook sets this flag during sleeps and no sleep comes before the reminder request, so the
  // flag has to be set by hand for that first stretch.
  shell.main_thread_busy = true;
  user_closes_notice_at(3'000, 2'000);
  run(false);
  EXPECT_EQ(events(), (std::vector<std::string>{
                          "1500ms GET /public/version",
                          "1500ms GET /public/force-reminder",
                          "2300ms show security-notice",
                          "3100ms hide security-notice",
                          "3100ms event force-reminder-data",
                          "3100ms show force-reminder",
                      }));
  // Both points, 800 and 1200 ms, have passed by 1500 ms, so just the looks remain: 1900 while
  // still busy, 2300 with the show, 2700, and 3100 with the close.
  EXPECT_EQ(pauses(), (std::vector<long long>{400, 400, 400, 400}));
}

// Nobody closes the notice here. From 1200 ms, twenty looks of 400 ms end at 9200 ms, and the
// reminder is then shown beside the open notice.
TEST_F(StartupChecks, TheReminderWaitsAtMostTwentyLooksBesideAnOpenNotice) {
  reminder = FakeReply::json(reminder_reply("once", "null"));
  run(false);
  const auto waits = pauses();
  ASSERT_EQ(waits.size(), 22u);
  EXPECT_EQ(std::count(waits.begin(), waits.end(), 400), 21); // the wait from 800 ms to 1200 ms is one
  EXPECT_EQ(events().back(), "9200ms show force-reminder");
  EXPECT_TRUE(shell.windows["security-notice"]);
}

TEST_F(StartupChecks, AFailedCheckIsOneLineAndAsSlowAsItWas) {
  // A version check slower than the notice's point: the notice follows it without a wait.
  service.server().route("GET", FakeService::version_path, [this](const testing::RecordedRequest&) {
    // The note comes before the clock moves, so the request is stamped 0 ms and what follows it
    // 2000 ms. The failed check does not stop the task: the notice and the reminder request still
    // come, and twenty looks later it is 10000 ms.
    note("GET /public/version");
    clock.advance(std::chrono::milliseconds(2'000));
    return FakeReply::json("{}", 503);
  });
  reminder = FakeReply::json(reminder_reply("always", "null"));
  run(false);
  EXPECT_EQ(err.str(), "启动时检查强制更新失败: 更新服务返回 HTTP 503 Service Unavailable\n");
  EXPECT_EQ(events(), (std::vector<std::string>{"0ms GET /public/version", "2000ms show security-notice",
                                                "2000ms GET /public/force-reminder",
                                                "10000ms event force-reminder-data", "10000ms show force-reminder"}));
}

// The requests go to an address that refuses them and never reach the fake service, so no GET is
// on the timeline. The failed version check writes one line and the failed reminder request writes
// none. The port in the message varies, hence the comparison of its start alone.
TEST_F(StartupChecks, AnUnreachableServiceShowsOnlyTheNotice) {
  auto unreachable = service.context(platform);
  unreachable.origin = testing::refused_origin();
  run(false, unreachable);
  const std::string line = err.str();
  EXPECT_TRUE(line.starts_with("启动时检查强制更新失败: error sending request for url (http://127.0.0.1:")) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  EXPECT_EQ(events(), (std::vector<std::string>{"800ms show security-notice"}));
  EXPECT_EQ(pauses(), (std::vector<long long>{800, 400}));
}

TEST_F(StartupChecks, AnAcknowledgedNoticeAndNoReminderShowNothing) {
  run(true);
  EXPECT_EQ(events(), (std::vector<std::string>{"0ms GET /public/version", "1200ms GET /public/force-reminder"}));
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(state->force_reminder_payload.get());
}

// With the notice acknowledged there is no stop at 800 ms: one wait of 1200 ms leads straight to
// the reminder request, and no looks follow.
TEST_F(StartupChecks, AnAcknowledgedNoticeLetsTheReminderShowAtOnce) {
  reminder = FakeReply::json(reminder_reply("always", "null"));
  run(true);
  EXPECT_EQ(events().back(), "1200ms show force-reminder");
  EXPECT_EQ(pauses(), (std::vector<long long>{1200}));
}

TEST_F(StartupChecks, OnceRemindersAlreadyReadAreNotShown) {
  struct Case {
    const char* mode;
    const char* updated_at; // JSON
    std::vector<std::string> read;
    bool shown;
  };
  // The reminder's own mark is trimmed before the comparison, so " v7 " matches a stored "v7" and
  // the reminder stays away. A null or blank mark counts as unread even when blanks are stored,
  // and the mode "always" ignores the stored marks.
  const Case cases[] = {
      {"once", R"(" v7 ")", {"v6", "v7"}, false},
      {"once", R"("v7")", {" v7"}, true}, // stored marks are compared untrimmed
      {"once", R"("V7")", {"v7"}, true},
      {"once", "null", {"v7"}, true},
      {"once", R"("  ")", {"", "  "}, true},
      {"always", R"("v7")", {"v7"}, true},
      {" once ", R"("v7")", {"v7"}, false}, // the mode is normalised before the rule
  };
  for (const auto& c : cases) {
    // The new shell starts with an empty journal, so seen has to go back to 0 with it or the first
    // entries would be skipped. The payload slot is emptied too, since a value left by the
    // previous case would look like a reminder shown in this one.
    shell = testing::HeadlessShell::with_app_windows();
    seen = 0;
    state->force_reminder_payload.set(std::nullopt);
    state->app_data->lock()->readForceReminderUpdatedAts = c.read;
    reminder = FakeReply::json(reminder_reply(c.mode, c.updated_at));
    run(true);
    EXPECT_EQ(shell.windows["force-reminder"], c.shown) << c.mode << " " << c.updated_at;
    EXPECT_EQ(state->force_reminder_payload.get().has_value(), c.shown) << c.mode << " " << c.updated_at;
  }
}

// A second call replaces the payload, and an empty optional clears it, so a reader of the slot can
// tell that no update is waiting.
TEST(UpdateWindowPayloadSlot, IsReplacedAndEmptied) {
  auto state = make_app_state("/tmp/unused.json", AppData{}, std::nullopt, {});
  UpdateWindowPayload payload{UpdateMode::available, "0.3.24",     "0.4",       "0.3", {},
                              "https://r.example",   std::nullopt, std::nullopt};
  set_update_window_payload(*state, payload);
  EXPECT_EQ(state->update_window_payload.get(), payload);
  set_update_window_payload(*state, std::nullopt);
  EXPECT_FALSE(state->update_window_payload.get());
}

} // namespace
} // namespace quorvella::setup
