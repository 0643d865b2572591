/*
 * Drives adding and updating stations through JSON command calls, from field clean-up and refusals
 * to sign-ins against fake NewAPI and Sub2API servers. A request is checked first, then signs in
 * if its mode is login, and is stored, saved and announced only after that. Refusals therefore
 * leave the live data, the file call count and the journal as they were. The last test holds a
 * sign-in open to show that other commands wait for it.
 */
#include "command_fixture.h"
#include "core/commands/station_edit.h"
#include "core/input/cleaners.h"
#include "support/fake_newapi.h"
#include "support/fake_sub2api.h"
#include "support/store_document.h"

#include <functional>
#include <future>
#include <regex>
#include <thread>

namespace quorvella::commands {
namespace {

std::string station_arg(std::string_view overrides = {}) {
  return R"({"station":)" + station_json(overrides) + "}";
}

// Three manual stations in a fixed order, with B as the only sub2api one. Tests rely on B sitting
// at index 1 and on its kind differing from its neighbours.
class StationEdit : public CommandTest {
protected:
  void SetUp() override {
    AppData data = default_app_data();
    for (const char* id : {"A", "B", "C"}) {
      Station s = testing::sample_station(id);
      s.authMode = AuthMode::manual;
      s.loginPassword.clear();
      data.stations.push_back(s);
    }
    data.stations[1].stationType = StationType::sub2api;
    register_state(data);
  }

  // The station the command stored (the last for add, by id for update), or the refusal.
  std::string add(std::string_view overrides, Station& out) {
    // On a refusal out is left untouched and the refusal text is returned, so callers have to
    // assert "ok" before they look at the station.
    const std::string answer = call("add_station", station_arg(overrides));
    if (answer.starts_with("refused: "))
      return answer;
    out = live().stations.back();
    return "ok";
  }
};

// All cases add to the same data, one after another, so no two of them may use the same explicit
// id: a repeated id is refused.
TEST_F(StationEdit, AddNormalisesEachFieldByItsRule) {
  struct Case {
    const char* overrides;
    std::function<void(const Station&)> check;
  };
  const Case cases[] = {
      {R"("id":"")",
       [](const Station& s) {
         // An empty id is replaced by a generated version 4 UUID: the third group starts with 4
         // and the fourth with 8, 9, a or b.
         EXPECT_TRUE(
             std::regex_match(s.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
             << s.id;
       }},
      {R"("id":"abc")", [](const Station& s) { EXPECT_EQ(s.id, "abc"); }},
      {R"("stationType":"")", [](const Station& s) { EXPECT_EQ(s.stationType.text(), "newapi"); }},
      {R"("stationType":" sub2api ")", [](const Station& s) { EXPECT_EQ(s.stationType.text(), "sub2api"); }},
      {R"("baseUrl":" a.example:8443/console?x=1 ")",
       [](const Station& s) { EXPECT_EQ(s.baseUrl, "https://a.example:8443"); }},
      {R"("authMode":"  ")", [](const Station& s) { EXPECT_EQ(s.authMode.text(), "manual"); }},
      {R"("authMode":" Login ","loginUsername":" bob ","loginPassword":"pw","cookie":"Cookie: session=abc; x=1")",
       [](const Station& s) {
         // Modes are trimmed but compared by exact case. "Login" is not the login mode, so no
         // sign-in is tried, the password is dropped and the cookie is kept, cut down to its
         // session pair.
         EXPECT_EQ(s.authMode.text(), "Login");
         EXPECT_EQ(s.loginUsername, "bob");
         EXPECT_EQ(s.loginPassword, "");
         EXPECT_EQ(s.cookie, "session=abc");
       }},
      {R"("stationType":"sub2api","cookie":"Bearer tok-1","newApiUser":"9")",
       [](const Station& s) {
         // For sub2api the credential is a bare token, so the Bearer prefix goes, and the user id
         // is emptied because it is kept for NewAPI stations.
         EXPECT_EQ(s.cookie, "tok-1");
         EXPECT_EQ(s.newApiUser, "");
       }},
      {R"("newApiUser":" 7 ")", [](const Station& s) { EXPECT_EQ(s.newApiUser, "7"); }},
      {R"("name":"银行\n\r\n\u2028分行\t")", [](const Station& s) { EXPECT_EQ(s.name, "银行    分行 "); }},
      {R"("stationType":"deepseek","cookie":"Bearer sk-1")",
       [](const Station& s) { EXPECT_EQ(s.cookie, input::normalize_cookie_input("Bearer sk-1")); }},
      {R"("createdAt":1,"updatedAt":2)",
       [](const Station& s) {
         // Adding ignores the times that were sent and stamps both with the current one.
         EXPECT_EQ(s.createdAt, now);
         EXPECT_EQ(s.updatedAt, now);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overrides);
    Station stored;
    ASSERT_EQ(add(c.overrides, stored), "ok");
    c.check(stored);
  }
}

// Where a request has two faults, the expected text shows which check runs first. An unknown kind
// wins over an empty address, and a bad scheme wins over the login fields. Kinds are matched by
// exact case, so "SUB2API" and "Newapi" are refused.
TEST_F(StationEdit, AddAndUpdateRefuseInTheirOrderAndChangeNothing) {
  struct Case {
    const char* command;
    const char* overrides;
    std::string expected;
  };
  const std::string kind = "站点类型不支持（仅支持 NewAPI / Sub2API / DeepSeek）";
  const Case cases[] = {
      {"add_station", R"("stationType":"SUB2API")", kind},
      {"add_station", R"("stationType":"x","baseUrl":"")", kind},
      {"add_station", R"("baseUrl":"  ")", "请输入站点地址"},
      {"add_station", R"("baseUrl":"ftp://a.example","authMode":"login")", "仅支持 http 或 https 链接"},
      {"add_station", R"("authMode":"login","loginUsername":"  ","loginPassword":"pw")", "请输入登录账号和密码"},
      {"add_station", R"("authMode":"login","loginUsername":"bob","loginPassword":"")", "请输入登录账号和密码"},
      {"add_station", R"("id":"B")", std::string(duplicate_station_id_text)},
      {"update_station", R"("id":"A","stationType":"Newapi")", kind},
      {"update_station", R"("id":"A","baseUrl":"https://u:p@a.example")", "链接中不允许包含账号或密码"},
      {"update_station", R"("id":"A","authMode":"login","loginUsername":"","loginPassword":"pw")",
       "请输入登录账号和密码"},
  };
  const AppData before = live();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.overrides);
    // The count is taken anew for each case, so a single file access by any refusal is caught.
    const int file_calls = files.calls();
    EXPECT_EQ(call(c.command, station_arg(c.overrides)), "refused: " + c.expected);
    EXPECT_EQ(files.calls(), file_calls);
  }
  EXPECT_EQ(live(), before);
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
}

// A blank kind or mode in an update means that the stored one stays. The credential is then
// cleaned by the stored kind: B is sub2api, so "Bearer t2" is kept as "t2" and the user id 5 is
// dropped.
TEST_F(StationEdit, UpdateKeepsStoredKindModeCreationAndPlace) {
  const std::string answer =
      call("update_station", station_arg(R"("id":"B","stationType":" ","authMode":"","cookie":"Bearer t2",)"
                                         R"("newApiUser":"5","name":"re\nnamed","createdAt":42,"updatedAt":1)"));
  const AppData data = live();
  ASSERT_EQ(data.stations.size(), 3u);
  // Still index 1: an update writes the station in place and does not move it to the end.
  const Station& b = data.stations[1];
  EXPECT_EQ(b.id, "B");
  EXPECT_EQ(b.name, "re named");
  EXPECT_EQ(b.stationType.text(), "sub2api");
  EXPECT_EQ(b.authMode.text(), "manual");
  EXPECT_EQ(b.cookie, "t2");
  EXPECT_EQ(b.newApiUser, "");
  // The creation time sent with the request comes out unchanged, unlike in an add, while the
  // update time 1 is replaced by the current time.
  EXPECT_EQ(b.createdAt, 42);
  EXPECT_EQ(b.updatedAt, now);
  EXPECT_EQ(b.baseUrl, "https://a.example");
  EXPECT_EQ(answer, app_data_to_json(data));
  EXPECT_EQ(stored(), data);
  EXPECT_EQ(events(), std::vector<std::string>{"stations-changed null"});
}

// Ids are matched by exact case, so "a" does not find A. That is not an error: the command still
// writes the store, sends the event and answers with the data as it was.
TEST_F(StationEdit, UpdateOfAnUnknownIdSavesAnnouncesAndAnswersTheUnchangedData) {
  const AppData before = live();
  const int file_calls = files.calls();
  EXPECT_EQ(call("update_station", station_arg(R"("id":"a")")), app_data_to_json(before));
  EXPECT_GT(files.calls(), file_calls);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(events(), std::vector<std::string>{"stations-changed null"});
}

// The station goes into the live data before the save and is taken out again when the save fails.
TEST_F(StationEdit, AddWhoseSaveFailsTakesTheStationBackOut) {
  const AppData before = live();
  fail_saves();
  EXPECT_TRUE(call("add_station", station_arg(R"("id":"new")")).starts_with("refused: "));
  EXPECT_EQ(live(), before);
  EXPECT_EQ(events(), std::vector<std::string>{});
  files.clear_faults();
  Station added;
  // The same id is used again on purpose. Had the failed add left its station behind, this one
  // would be refused as a duplicate.
  ASSERT_EQ(add(R"("id":"new")", added), "ok");
  EXPECT_EQ(live().stations.size(), before.stations.size() + 1);
  EXPECT_EQ(stored(), live());
}

// The cookie and the user id come from the fake's sign-in answer, not from the form. Unlike in
// manual mode the password is stored here, and the user name is stored trimmed.
TEST_F(StationEdit, LoginModeSignsInAndStoresWhatTheSignInReturns) {
  testing::FakeNewApiStation fake;
  const std::string overrides = R"("authMode":"login","loginUsername":" alice ","loginPassword":"secret",)"
                                R"("name":"","baseUrl":")" +
                                fake.origin() + R"(/console")";
  Station added;
  ASSERT_EQ(add(overrides, added), "ok");
  EXPECT_EQ(added.baseUrl, fake.origin());
  EXPECT_EQ(added.cookie, "session=s3ss10n");
  EXPECT_EQ(added.newApiUser, "7");
  EXPECT_EQ(added.loginUsername, "alice");
  EXPECT_EQ(added.loginPassword, "secret");
  EXPECT_EQ(added.createdAt, now);

  // The successful add above left its event in the journal, so it is emptied before checking that
  // the wrong password adds nothing.
  shell.journal.clear();
  const AppData before = live();
  const int file_calls = files.calls();
  const std::string wrong =
      R"("authMode":"login","loginUsername":"alice","loginPassword":"wrong","baseUrl":")" + fake.origin() + "\"";
  EXPECT_TRUE(call("add_station", station_arg(wrong)).starts_with("refused: "));
  EXPECT_EQ(live(), before);
  EXPECT_EQ(files.calls(), file_calls);
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
}

// The forms and the NewAPI sign-in command show the refusal the refresh would put on the card, and save nothing.
TEST_F(StationEdit, ARefusedSignInIsRefusedWhereverASignInAnswers) {
  testing::FakeNewApiStation newapi;
  testing::FakeSub2ApiStation sub2api;
  const std::string newapi_login =
      R"("authMode":"login","loginUsername":"alice","loginPassword":"secret","baseUrl":")" + newapi.origin() + "\"";
  const std::string sub2api_login = R"("stationType":"sub2api","authMode":"login","loginUsername":"alice@example.com",)"
                                    R"("loginPassword":"secret","baseUrl":")" +
                                    sub2api.origin() + "\"";
  // Each script changes both fakes by reference, since the cases that follow use one or the other.
  // One text must come out for both kinds of station, although their servers word the same refusal
  // differently.
  struct Refusal {
    const char* name;
    std::function<void()> script;
    std::string text;
  };
  const auto page = testing::FakeReply::text(403, "<!DOCTYPE html><title>Just a moment...</title>", "text/html");
  // In the expected texts the station's own words stand between U+2068 and U+2069, the Unicode
  // isolate marks, which keep foreign text from changing the direction of the sentence around it.
  const Refusal refusals[] = {
      {"two-step sign-in on",
       [&] {
         newapi.require_two_step();
         sub2api.require_two_step();
       },
       "该账号已开启两步验证，无法用账号密码登录，请改用手动凭证"},
      {"the station's own words",
       [&] {
         // NewAPI reports a refused password in the body, as success false, while Sub2API answers
         // with status 401 and a code.
         newapi.server().route("POST", "/api/user/login",
                               testing::FakeReply::json(R"({"message":"invalid email or password","success":false})"));
         sub2api.server().route(
             "POST", "/api/v1/auth/login",
             testing::FakeReply::json(
                 R"({"code":401,"message":"invalid email or password","reason":"INVALID_CREDENTIALS"})", 401));
       },
       "登录被站点拒绝：\u2068invalid email or password\u2069。请检查账号密码，或改用手动凭证"},
      {"a WAF in front, in JSON words",
       [&] {
         // The wildcard route answers whatever request comes first, so the refusal has to be
         // recognised even if the sign-in request itself is never reached.
         const auto waf = testing::FakeReply::json(R"({"code":403,"message":"Request blocked by WAF"})", 403);
         newapi.server().route("*", "*", waf);
         sub2api.server().route("*", "*", waf);
       },
       "站点拒绝了请求：\u2068Request blocked by WAF\u2069"},
      {"a service error, said as the card says it",
       [&] {
         newapi.server().route("*", "*", testing::FakeReply::text(502, "bad gateway"));
         sub2api.server().route("*", "*", testing::FakeReply::text(502, "bad gateway"));
       },
       "站点服务异常，请稍后重试"},
      {"a browser check in front",
       [&] {
         newapi.server().route("*", "*", page);
         sub2api.server().route("*", "*", page);
       },
       "站点返回了网页而非数据（可能开启了人机验证或登录代理），请在浏览器中打开站点确认"},
  };
  struct Case {
    std::string command;
    std::string args;
  };
  // The fakes' origins are written into the arguments once, here, so both servers have to keep
  // their addresses through the resets below. The updates pair A with NewAPI and B with Sub2API,
  // as in the fixture.
  const Case cases[] = {
      {"add_station", station_arg(newapi_login)},
      {"add_station", station_arg(sub2api_login)},
      {"update_station", station_arg(R"("id":"A",)" + newapi_login)},
      {"update_station", station_arg(R"("id":"B",)" + sub2api_login)},
      {"login_newapi",
       R"({"input":{"baseUrl":")" + newapi.origin() + R"(/console","username":"alice","password":"secret"}})"},
  };
  const AppData before = live();
  for (const auto& r : refusals) {
    // Reset before scripting, so that one refusal's routes do not answer for the next.
    newapi.reset();
    sub2api.reset();
    r.script();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.command + " " + c.args);
      const int file_calls = files.calls();
      EXPECT_EQ(call(c.command, c.args), "refused: " + r.text);
      EXPECT_EQ(files.calls(), file_calls);
    }
  }
  EXPECT_EQ(live(), before);
  EXPECT_EQ(shell.journal, std::vector<std::string>{});
}

// The fake server blocks inside the sign-in until the test releases it, which gives a certain
// moment when the add is under way. Promises mark both ends of that moment.
TEST_F(StationEdit, TheDataStaysHeldAcrossTheSignIn) {
  testing::FakeNewApiStation fake;
  std::promise<void> arrived, release;
  auto released = release.get_future().share();
  // The shared future is copied into the handler, while arrived is used by reference. The handler
  // may run only once, because a second set_value() on the same promise throws.
  fake.server().route("POST", "/api/user/login", [&, released](const testing::RecordedRequest&) {
    arrived.set_value();
    released.wait();
    return testing::FakeReply::json(
               R"({"success":true,"message":"","data":{"id":7,"username":"alice","display_name":"Alice"}})")
        .set_cookie("session=s3ss10n; Path=/");
  });
  const std::string overrides = R"("id":"late","authMode":"login","loginUsername":"alice","loginPassword":"secret",)"
                                R"("baseUrl":")" +
                                fake.origin() + "\"";
  auto adding = std::async(std::launch::async, [&] { return call("add_station", station_arg(overrides)); });
  arrived.get_future().wait();
  // A read started while the station signs in answers only after it, with the new station in it.
  auto reading = std::async(std::launch::async, [&] { return call("get_app_data"); });
  // A read that waits as it should cannot be ready before the release, so the 300 ms cannot fail a
  // correct program. They only give a wrong one time to show itself.
  const bool read_early = reading.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
  // Released before anything is checked or collected: get() on either future would otherwise wait
  // forever, as would the futures' destructors.
  release.set_value();
  EXPECT_FALSE(read_early) << "the read did not wait for the sign-in";
  EXPECT_FALSE(adding.get().starts_with("refused: "));
  EXPECT_NE(reading.get().find(R"("id":"late")"), std::string::npos);
}

} // namespace
} // namespace quorvella::commands
