/*
 * Checks how a reminder reply becomes a payload, first on plain text and then over HTTP against a
 * fake service. The text tests chain the reader, the payload selection and the serializer, so each
 * row compares exact JSON. The fixture tests build a context from the fake service and the fake
 * platform, make the call, then inspect the requests the service recorded. A reply has to be
 * scripted before the call that is to receive it.
 */
#include "core/cloud/force_reminder.h"
#include "support/fake_platform.h"
#include "support/fake_service.h"

#include <gtest/gtest.h>

namespace quorvella::cloud {
namespace {

using namespace std::chrono_literals;
using testing::FakeReply;
using testing::FakeService;

// The payload JSON of a reply body, or "none".
std::string reminder_of(std::string_view body) {
  // Two outcomes stay apart: a body of the wrong shape stops here, while a well-formed body with
  // nothing to show gets through and ends as "none".
  auto response = deserialize_force_reminder_response(body);
  if (!response)
    return "unreadable";
  auto payload = reminder_from_response(*response);
  return payload ? serialize_force_reminder_payload(*payload) : "none";
}

// Mode and type are trimmed, then matched by exact case, and fall back instead of failing: " once
// " gives once, "Once" gives always, "Warning" and "error" give info. Content loses its outer
// blanks but keeps inner line breaks. The stamp is left untouched, so "" stays "" and a missing
// one becomes null.
TEST(ForceReminderReader, ReadsTheObjectAndArrayFormsIntoTheExactPayload) {
  struct Case {
    const char* body;
    const char* payload;
  };
  // In array form the position decides: the outer array is ok then data, the inner one enabled,
  // mode, type, content, updatedAt. Optional values may be null but not left out, so four inner
  // items are unreadable. In object form unknown keys are ignored, while a repeated key or text
  // after the object is refused.
  const Case cases[] = {
      {R"({"data":{"enabled":true,"content":"  请备份数据  "}})",
       R"({"content":"请备份数据","mode":"always","type":"info","updatedAt":null})"},
      {R"({"ok":true,"data":{"enabled":true,"mode":" once ","type":" danger\n","content":"a\n\n b","updatedAt":" 2026-01-02 "}})",
       R"({"content":"a\n\n b","mode":"once","type":"danger","updatedAt":" 2026-01-02 "})"},
      {R"({"ok":null,"data":{"enabled":true,"mode":"Once","type":"warning","content":"x","updatedAt":""}})",
       R"({"content":"x","mode":"always","type":"warning","updatedAt":""})"},
      {R"({"data":{"enabled":true,"mode":"ONCE","type":"Warning","content":"x","extra":[1]}})",
       R"({"content":"x","mode":"always","type":"info","updatedAt":null})"},
      {R"({"data":{"enabled":true,"type":"error","content":"<script>x</script>"}})",
       R"({"content":"<script>x</script>","mode":"always","type":"info","updatedAt":null})"},
      {R"([true,[true,"once","warning","x","t1"]])",
       R"({"content":"x","mode":"once","type":"warning","updatedAt":"t1"})"},
      {R"({"data":[true,null,null," y ",null]})", R"({"content":"y","mode":"always","type":"info","updatedAt":null})"},
      // No reminder.
      {R"({"ok":false,"data":{"enabled":true,"content":"x"}})", "none"},
      {R"({"data":{"enabled":false,"content":"x"}})", "none"},
      {R"({"data":{"enabled":true,"content":" \u3000\n"}})", "none"},
      // Unreadable replies.
      {R"({"data":{"content":"x"}})", "unreadable"},
      {R"({"data":{"enabled":true,"content":null}})", "unreadable"},
      {R"({"data":{"enabled":true,"content":"x","updatedAt":17}})", "unreadable"},
      {R"({"data":{"enabled":"true","content":"x"}})", "unreadable"},
      {R"({"ok":"yes","data":{"enabled":true,"content":"x"}})", "unreadable"},
      {R"({"data":{"enabled":true,"content":"x","content":"y"}})", "unreadable"},
      {R"({"data":{"enabled":true,"content":"x"}} [])", "unreadable"},
      {R"([true,[true,null,null,"x"]])", "unreadable"},
      {R"([[true,null,null,"x",null]])", "unreadable"},
      {"", "unreadable"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reminder_of(c.body), c.payload) << c.body;
}

// The report trims the stamp, which the payload above keeps with its blanks. An empty identifier
// still writes its key.
TEST(ForceReminderReadReport, BodyHoldsTheFourKeysInOrder) {
  EXPECT_EQ(force_reminder_read_body(" \t2026-01-02T03:04:05Z\n", "m-1"),
            R"({"updatedAt":"2026-01-02T03:04:05Z","clientVersion":"0.3.24","source":"windows","machineUuid":"m-1"})");
  EXPECT_EQ(force_reminder_read_body("a\"b", ""),
            R"({"updatedAt":"a\"b","clientVersion":"0.3.24","source":"windows","machineUuid":""})");
}

class ForceReminder : public ::testing::Test {
protected:
  // The context is built anew for each fetch, so a test can change the platform between two calls.
  std::optional<ForceReminderPayload> fetch() { return fetch_force_reminder(service.context(platform)); }

  FakeService service;
  // The blank in the identifier shows the encoding: "id+1" in the query, "id 1" in the JSON body.
  testing::FakePlatform platform{"id 1"};
};

TEST_F(ForceReminder, FetchSendsTheThreeQueryParametersAndAcceptOnly) {
  service.set_reminder_reply(R"({"ok":true,"data":{"enabled":true,"mode":"once","content":"c","updatedAt":"u"}})");
  EXPECT_EQ(fetch(), (ForceReminderPayload{"c", ReminderMode::once, "info", "u"}));
  // An identifier that can't be read does not stop the fetch; the parameter stays in the query
  // with an empty value.
  platform.set_machine_id(std::unexpected("no id"));
  EXPECT_TRUE(fetch());
  const auto requests = service.requests_to(FakeService::reminder_path);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/public/force-reminder?clientVersion=0.3.24&source=windows&machineUuid=id+1");
  EXPECT_EQ(requests[1].target, "/public/force-reminder?clientVersion=0.3.24&source=windows&machineUuid=");
  EXPECT_EQ(requests[0].header("accept"), "application/json");
  EXPECT_FALSE(requests[0].has_header("cache-control"));
  EXPECT_FALSE(requests[0].has_header("cookie"));
}

TEST_F(ForceReminder, FetchGivesNothingForAnyFailure) {
  const std::string good = R"({"data":{"enabled":true,"content":"c"}})";
  // The 404 carries a good body, so the status alone has to refuse it.
  const FakeReply failures[] = {
      FakeReply::json(good, 404),
      FakeReply::text(204, ""),
      FakeReply::json("not json"),
      FakeReply::json(good).delay_body(30s),
      FakeReply::json(good).delay_headers(30s),
      FakeReply::json(good).dropped(FakeReply::Drop::before_reply),
  };
  for (const auto& reply : failures) {
    service.script("GET", FakeService::reminder_path, reply);
    // The limit of 300 ms is far below the 30 s delays, so stalled headers and a stalled body both
    // end by timeout.
    EXPECT_FALSE(fetch_force_reminder(service.context(platform, 300ms)));
  }
  ServiceContext unreachable = service.context(platform);
  unreachable.origin = testing::refused_origin();
  EXPECT_FALSE(fetch_force_reminder(unreachable));
}

TEST_F(ForceReminder, ReadReportPostsTheTrimmedStampAndIgnoresTheAnswer) {
  service.script("POST", FakeService::reminder_read_path, FakeReply::json(R"({"error":"x"})", 500));
  // The call gives no result to compare, so the recorded requests are the evidence.
  report_force_reminder_read(service.context(platform), "  v7 ");
  platform.set_machine_id(std::unexpected("no id"));
  report_force_reminder_read(service.context(platform), "v8");
  // A stamp of blanks only sends nothing, hence two requests for three calls.
  report_force_reminder_read(service.context(platform), " \t\u3000");
  const auto requests = service.requests_to(FakeService::reminder_read_path);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/public/force-reminder-read");
  EXPECT_EQ(requests[0].body, R"({"updatedAt":"v7","clientVersion":"0.3.24","source":"windows","machineUuid":"id 1"})");
  EXPECT_EQ(requests[0].header("accept"), "application/json");
  EXPECT_EQ(requests[0].header("content-type"), "application/json");
  EXPECT_EQ(requests[1].body, R"({"updatedAt":"v8","clientVersion":"0.3.24","source":"windows","machineUuid":""})");
}

} // namespace
} // namespace quorvella::cloud
