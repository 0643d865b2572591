/*
 * Drives `launch_station_console` from a station in the data to an open window, against fake
 * servers and a shell that records its steps. A launch checks the type and credentials, signs in
 * where kind and mode call for it, fetches what the session script carries, writes changes back,
 * closes an earlier window of the station, builds the new one and minimises main. The tests pin
 * what is left when it stops on the way: a failed request saves nothing, a failed window step
 * keeps what was saved. `put` comes before `open`, since it creates the state that `open` uses.
 */
#include "core/console/external_link.h"
#include "core/console/launch.h"
#include "core/json/record.h"
#include "core/store/store_file.h"
#include "support/fake_deepseek.h"
#include "support/fake_newapi.h"
#include "support/fake_platform.h"
#include "support/fake_services.h"
#include "support/fake_sub2api.h"
#include "support/faulty_file_system.h"
#include "support/fixed_clock.h"
#include "support/headless_shell.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace quorvella::console {
namespace {

using testing::FakeReply;
using testing::HeadlessShell;
using testing::RecordedRequest;
using Journal = std::vector<std::string>;

constexpr std::int64_t now = 1'800'000'000;

Station station(std::string id, std::string type, std::string base_url) {
  Station s;
  s.id = std::move(id);
  s.name = "Relay";
  s.stationType = json::Named<StationType>(std::move(type));
  s.baseUrl = std::move(base_url);
  s.enabled = true;
  // Small values far from `now`, so a launch that set a new time would show in the comparisons.
  s.createdAt = 5;
  s.updatedAt = 6;
  return s;
}

Station with_login(Station s, std::string user, std::string password) {
  s.authMode = AuthMode::login;
  s.loginUsername = std::move(user);
  s.loginPassword = std::move(password);
  return s;
}

// A NewAPI station of the fake that holds a working session.
Station signed_in(const testing::FakeNewApiStation& fake, std::string base_url_path = "") {
  Station s = station("n1", "newapi", fake.origin() + base_url_path);
  s.cookie = fake.session_cookie();
  s.newApiUser = "7";
  return s;
}

// In the order of arrival, with the query as part of the target, so one comparison covers which
// requests were made, how many and in what order.
std::vector<std::string> paths(const std::vector<RecordedRequest>& requests) {
  std::vector<std::string> out;
  for (const auto& r : requests)
    out.push_back(r.method + " " + r.target);
  return out;
}

// The references name parts of `fakes`, so a fault or address set through them reaches the
// `services` that `open` passes on. `dir` is declared first and therefore destroyed last, after
// everything that may hold a path in it.
class Console : public ::testing::Test {
protected:
  // Replaces the whole state, the names of opened consoles included, and writes no file: `saved`
  // stays false until a launch saves.
  void put(std::vector<Station> stations) {
    AppData data;
    data.stations = std::move(stations);
    state = app::make_app_state(store_path(), std::move(data), std::nullopt, {});
  }

  app::Status open(std::string_view id) {
    return launch_station_console({shell, services::provider_context(services), store()}, *state, id);
  }

  store::StoreContext store() { return services::store_context(services); }
  std::filesystem::path store_path() const { return dir.path() / "quorvella.json"; }
  bool saved() const { return std::filesystem::exists(store_path()); }
  // The station as the store file holds it now.
  Station stored(std::string_view id) {
    auto data = store::read_store_file(store(), store_path());
    EXPECT_TRUE(data) << (data ? "" : data.error().text);
    // A failed read was merely noted by EXPECT, so an empty list takes its place and the missing
    // station is reported below. The conditional makes a temporary, which the range-for keeps
    // alive for the loop.
    for (const auto& s : data ? data->stations : std::vector<Station>{})
      if (s.id == id)
        return s;
    ADD_FAILURE() << "no station " << id << " in the store";
    return {};
  }
  Station live(std::string_view id) {
    // The lock is held while the station is copied out. An unknown id gives an empty station and
    // no test failure, unlike `stored`.
    auto data = state->app_data->lock();
    for (const auto& s : data->stations)
      if (s.id == id)
        return s;
    return {};
  }
  const app::ConsoleWindowRequest& built() {
    EXPECT_FALSE(shell.consoles.empty());
    // Needs a successful `open` first, as `back` on an empty list is undefined. The result refers
    // into the shell's list, so take it again after another launch.
    return shell.consoles.back();
  }

  testing::TempDir dir;
  testing::FakeServices fakes{now};
  testing::FakePlatform& platform = fakes.platform;
  testing::FixedClock& clock = fakes.clock;
  testing::FaultyFileSystem& files = fakes.files;
  HeadlessShell& shell = fakes.shell;
  services::Services& services = fakes.services;
  std::shared_ptr<app::AppState> state;
};

TEST_F(Console, NewApiFetchesUserAndStatusWritesBackThenOpensAndMinimisesMain) {
  testing::FakeNewApiStation fake;
  // The requests below go to /api at the origin and not below /panel, so the address is reduced
  // for the requests too, not just when it is saved.
  Station s = signed_in(fake, "/panel?x=1");
  s.authMode = AuthMode::manual;
  put({s});

  ASSERT_TRUE(open("n1"));
  EXPECT_EQ(paths(fake.server().requests()), (std::vector<std::string>{"GET /api/user/self", "GET /api/status"}));
  for (const auto& r : fake.server().requests()) {
    EXPECT_EQ(r.header("cookie"), fake.session_cookie());
    EXPECT_EQ(r.header("new-api-user"), "7");
  }
  EXPECT_EQ(shell.journal, (Journal{"build console-n1", "minimize main"}));
  const auto& request = built();
  EXPECT_EQ(request.label, "console-n1");
  EXPECT_EQ(request.title, "Relay · 控制台");
  EXPECT_EQ(request.url, fake.origin() + "/login");
  EXPECT_EQ((std::array{request.width, request.height, request.min_width, request.min_height}),
            (std::array{1280, 860, 900, 640}));
  EXPECT_EQ(request.session_origin, fake.origin());
  EXPECT_TRUE(request.session_script.ends_with("[\"localStorage\", \"quota_display_type\", \"USD\", true], "
                                               "[\"localStorage\", \"quota_per_unit\", \"500000\", true], "
                                               "[\"localStorage\", \"system_name\", \"Fake NewAPI\", true]]);"))
      << request.session_script;
  EXPECT_NE(request.session_script.find("[\"cookie\", \"\", \"" + fake.session_cookie() + "\", false]"),
            std::string::npos);
  EXPECT_TRUE(request.guard_script.ends_with("(\"" + fake.origin() + "\", \"Relay\");"));

  // The address is reduced to the origin and saved, without a new `updatedAt`.
  Station expected = s;
  // The origin is the one field that may differ: comparing the written JSON covers the other
  // fields it holds, `updatedAt` included.
  expected.baseUrl = fake.origin();
  EXPECT_EQ(json::write(stored("n1"), json::Form::answer), json::write(expected, json::Form::answer));
  EXPECT_EQ(json::write(live("n1"), json::Form::answer), json::write(expected, json::Form::answer));
}

TEST_F(Console, NewApiStatusValuesBecomeTheThreeTexts) {
  const struct {
    const char* status;
    const char* tail;
  } cases[] = {
      {R"({"quota_per_unit":"250000","quota_display_type":"CNY","system_name":"S"})",
       "\"CNY\", true], [\"localStorage\", \"quota_per_unit\", \"250000\", true], "
       "[\"localStorage\", \"system_name\", \"S\", true]]);"},
      {R"({"quota_per_unit":null,"quota_display_type":3,"system_name":4})",
       "\"USD\", true], [\"localStorage\", \"quota_per_unit\", \"null\", true], "
       "[\"localStorage\", \"system_name\", \"\", true]]);"},
      {R"({"quota_per_unit":1.5})", "\"USD\", true], [\"localStorage\", \"quota_per_unit\", \"1.5\", true], "
                                    "[\"localStorage\", \"system_name\", \"\", true]]);"},
      {"null", "\"USD\", true], [\"localStorage\", \"quota_per_unit\", \"500000\", true], "
               "[\"localStorage\", \"system_name\", \"\", true]]);"},
      {"[1]", "\"USD\", true], [\"localStorage\", \"quota_per_unit\", \"500000\", true], "
              "[\"localStorage\", \"system_name\", \"\", true]]);"},
  };
  testing::FakeNewApiStation fake;
  Station s = signed_in(fake);
  // An empty station type is launched as NewAPI.
  s.stationType = json::Named<StationType>("");
  put({s});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    fake.set_status_data(c.status);
    ASSERT_TRUE(open("n1"));
    EXPECT_TRUE(built().session_script.ends_with(c.tail)) << built().session_script;
  }
}

TEST_F(Console, NewApiSignsInFirstWhenNeededAndStoresTheNewSession) {
  testing::FakeNewApiStation fake;
  // No cookie is stored, so the sign-in comes first and supplies the session and the user number
  // that are saved below.
  put({with_login(station("n1", "newapi", fake.origin()), "alice", "secret")});

  ASSERT_TRUE(open("n1"));
  EXPECT_EQ(paths(fake.server().requests()),
            (std::vector<std::string>{"POST /api/user/login?turnstile=", "GET /api/user/self", "GET /api/status"}));
  const Station s = stored("n1");
  EXPECT_EQ(s.cookie, fake.session_cookie());
  EXPECT_EQ(s.newApiUser, "7");
  // New credentials do not count as an edit of the station: the old time stays.
  EXPECT_EQ(s.updatedAt, 6);
}

TEST_F(Console, NothingIsWrittenWhenAFetchFailsEvenAfterAFreshSignIn) {
  testing::FakeNewApiStation fake;
  fake.server().route("GET", "/api/user/self", FakeReply::json(R"({"success":false})", 500));
  put({with_login(station("n1", "newapi", fake.origin()), "alice", "secret")});

  auto answer = open("n1");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "站点服务异常，请稍后重试");
  EXPECT_TRUE(fake.server().requests_to("/api/status").empty());
  EXPECT_FALSE(saved());
  EXPECT_TRUE(live("n1").cookie.empty()) << "the fresh sign-in is dropped";
  EXPECT_TRUE(shell.journal.empty());
}

// Types match exactly, so another case or a leading blank makes a type unknown. The answer sets
// the type between U+2068 and U+2069, which isolate its writing direction, and the last type shows
// that a direction override and a line break together leave a single space.
TEST_F(Console, RefusalsBeforeAnyRequest) {
  const struct {
    Station station;
    std::string id, answer;
  } cases[] = {
      {station("a", "newapi", "https://a.example"), "b", "未找到中转站"},
      {station("a", "NewAPI", "https://a.example"), "a", "不支持的站点类型: \u2068NewAPI\u2069"},
      {station("a", " sub2api", "https://a.example"), "a", "不支持的站点类型: \u2068 sub2api\u2069"},
      {station("a", "x\u202e\n", "https://a.example"), "a", "不支持的站点类型: \u2068x \u2069"},
      {[] {
         // Without its blanks and quotes the cookie is empty, so it counts as missing.
         Station s = station("a", "sub2api", "https://a.example");
         s.cookie = " \"\" ";
         return s;
       }(),
       "a", "缺少 Sub2API access token"},
      {[] {
         // The mode decides here: the station has a cookie and is refused all the same.
         Station s = station("a", "deepseek", "");
         s.authMode = AuthMode::manual;
         s.cookie = "sk-key";
         return s;
       }(),
       "a",
       "DeepSeek 快捷登录仅支持账号密码登录模式；当前手动凭证 / API Key "
       "模式只能用于接口请求，不能直接登录网页控制台。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    put({c.station});
    auto answer = open(c.id);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.answer);
    EXPECT_FALSE(saved());
    EXPECT_TRUE(shell.journal.empty());
  }
}

// A name is tested for being blank but not trimmed: " Relay " keeps its blanks, and the title
// shows two in a row, the name's and the separator's.
TEST_F(Console, ABlankNameGivesTheFixedTitleAndTheOriginAsGuardName) {
  testing::FakeNewApiStation fake;
  Station s = station("n1", "newapi", fake.origin());
  s.name = " \t";
  s.cookie = fake.session_cookie();
  s.newApiUser = "7";
  Station kept = s;
  kept.id = "n2";
  kept.name = " Relay ";
  put({s, kept});

  ASSERT_TRUE(open("n1"));
  EXPECT_EQ(built().title, "Quorvella Console");
  EXPECT_TRUE(built().guard_script.ends_with("(\"" + fake.origin() + "\", \"" + fake.origin() + "\");"));
  ASSERT_TRUE(open("n2"));
  EXPECT_EQ(built().title, " Relay  · 控制台");
  EXPECT_TRUE(built().guard_script.ends_with("(\"" + fake.origin() + "\", \" Relay \");"));
}

// Both windows carry the label console-n1, so the close has to come before the build. `consoles`
// counts build requests and not open windows, hence 2.
TEST_F(Console, OpeningAgainAsksTheEarlierWindowToCloseBeforeTheBuild) {
  testing::FakeNewApiStation fake;
  Station s = signed_in(fake);
  put({s});

  ASSERT_TRUE(open("n1"));
  ASSERT_TRUE(open("n1"));
  EXPECT_EQ(shell.journal,
            (Journal{"build console-n1", "minimize main", "close console-n1", "build console-n1", "minimize main"}));
  EXPECT_EQ(shell.consoles.size(), 2u);
}

TEST_F(Console, AStationDeletedMeanwhileIsNotWrittenButTheDataIsSavedAndTheWindowOpens) {
  testing::FakeNewApiStation fake;
  Station s = signed_in(fake);
  put({s, station("other", "newapi", "https://o.example")});
  // The station vanishes while the launch waits for this reply, after it was read and before the
  // write-back. The handler takes the data lock, so the launch must not hold that lock during its
  // requests.
  fake.server().route("GET", "/api/status", [this](const RecordedRequest&) {
    std::erase_if(state->app_data->lock()->stations, [](const Station& st) { return st.id == "n1"; });
    return FakeReply::json(R"({"success":true,"data":{}})");
  });

  ASSERT_TRUE(open("n1"));
  auto data = store::read_store_file(store(), store_path());
  ASSERT_TRUE(data);
  // The write-back finds no n1 in the current data and does not bring it back from the copy that
  // the launch worked on.
  ASSERT_EQ(data->stations.size(), 1u);
  EXPECT_EQ(data->stations[0].id, "other");
  EXPECT_EQ(shell.journal, (Journal{"build console-n1", "minimize main"}));
}

// A console keeps the name its station had when it opened (a blank name: the station's origin): after the station
// was renamed or deleted, the window's links still go through the confirmation under that name.
TEST_F(Console, ItsLinksAreConfirmedUnderTheNameTheStationHadWhenItOpened) {
  testing::FakeNewApiStation fake;
  Station s = signed_in(fake);
  Station blank = s;
  blank.id = "n2";
  blank.name = " ";
  put({s, blank});
  ASSERT_TRUE(open("n1"));
  ASSERT_TRUE(open("n2"));
  {
    auto data = state->app_data->lock();
    data->stations[0].name = "改过的名字";
    std::erase_if(data->stations, [](const Station& st) { return st.id == "n2"; });
  }
  const struct {
    const char* label;
    std::string title;
  } cases[] = {{"console-n1", "Relay · 外部链接确认"}, {"console-n2", fake.origin() + " · 外部链接确认"}};
  app::PendingConfirmations pending{clock};
  for (const auto& c : cases) {
    std::optional<bridge::Answer> answer;
    confirm_open_external_url(shell, state.get(), pending, c.label,
                              {"https://other.example/x", "页面给的名字", "cross_origin"},
                              [&answer](bridge::Answer a) { answer = std::move(a); });
    ASSERT_FALSE(answer) << c.label << ": " << (answer && !*answer ? answer->error() : "");
    ASSERT_EQ(shell.open_dialogs.size(), 1u) << c.label;
    EXPECT_EQ(shell.open_dialogs[0].dialog.title, c.title) << c.label;
    shell.answer_dialog(true);
    ASSERT_TRUE(answer && *answer) << c.label;
    EXPECT_EQ(**answer, "null") << c.label;
    EXPECT_EQ(shell.journal.back(), "open-url https://other.example/x") << c.label;
  }
}

// The journals show how far each launch got. The first address is checked after the earlier window
// was asked to close, so a refused one still leaves that step in the journal. If minimising main
// fails, the launch answers an error although the new window was already built.
TEST_F(Console, FailuresAfterTheWriteBackKeepTheSavedCredentials) {
  testing::FakeDeepSeek deepseek;
  const struct {
    const char* what;
    std::string platform_origin;
    std::string fault_key, fault;
    std::string answer;
    Journal journal;
  } cases[] = {
      {"the first address is refused", "ftp://127.0.0.1:1", "", "", "仅支持 http 或 https 链接", {"close console-d"}},
      {"the window cannot be built",
       deepseek.platform.origin(),
       "build",
       "no window",
       "no window",
       {"close console-d", "build console-d"}},
      {"main cannot be minimised",
       deepseek.platform.origin(),
       "minimize main",
       "no minimise",
       "no minimise",
       {"close console-d", "build console-d", "minimize main"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An older file would satisfy `stored` even if this row wrote nothing.
    std::filesystem::remove(store_path());
    // Assigned in place, since `shell` refers into `fakes`; the journal, faults and windows of the
    // row before are gone.
    shell = HeadlessShell::with_app_windows();
    shell.windows["console-d"] = true; // an earlier console of the station
    if (!c.fault_key.empty())
      shell.faults[c.fault_key] = c.fault;
    services.deepseek.platform = c.platform_origin;
    Station s = with_login(station("d", "deepseek", "https://ignored.example/x"), "a@b.c", "pw");
    s.cookie = "'Bearer tok'";
    put({s});

    auto answer = open("d");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.answer);
    EXPECT_EQ(shell.journal, c.journal);
    const Station written = stored("d");
    // Saved before the address is checked, so even the refused ftp address is written. The cookie
    // is saved in its cleaned form: `'Bearer tok'` becomes `tok`.
    EXPECT_EQ(written.baseUrl, c.platform_origin);
    EXPECT_EQ(written.cookie, "tok");
  }
}

TEST_F(Console, DeepSeekInSignInModeOpensThePlatform) {
  testing::FakeDeepSeek deepseek;
  // DeepSeek takes its address from here; the station's own is neither opened nor kept.
  services.deepseek = deepseek.origins;
  Station s = with_login(station("d", "deepseek", "https://ignored.example"), "a@b.c", "pw");
  s.cookie = "'Bearer tok'";
  put({s});

  ASSERT_TRUE(open("d"));
  EXPECT_TRUE(deepseek.platform.requests().empty()) << "a stored session needs no sign-in";
  const auto& request = built();
  EXPECT_EQ(request.title, "Relay · DeepSeek");
  EXPECT_EQ(request.url, deepseek.platform.origin() + "/sign_in");
  EXPECT_EQ(request.session_origin, deepseek.platform.origin());
  EXPECT_NE(request.session_script.find(R"(\"value\":\"tok\"})"), std::string::npos) << request.session_script;
  EXPECT_EQ(stored("d").baseUrl, deepseek.platform.origin());
}

TEST_F(Console, Sub2ApiSignsInAfreshEveryTimeAndStoresTheNewToken) {
  testing::FakeSub2ApiStation fake;
  Station s = with_login(station("s", "sub2api", fake.origin() + "/dashboard"), "alice@example.com", "secret");
  // Though still usable, the token does not spare the sign-in, whose answer supplies the refresh
  // token and the expiry for the script.
  s.cookie = fake.token(); // still valid
  put({s});

  ASSERT_TRUE(open("s"));
  EXPECT_EQ(paths(fake.server().requests()), (std::vector<std::string>{"POST /api/v1/auth/login"}));
  EXPECT_EQ(stored("s").cookie, fake.token());
  const auto& request = built();
  EXPECT_EQ(request.title, "Relay · 仪表盘");
  EXPECT_EQ(request.url, fake.origin() + "/login");
  // One day after the sign-in, in milliseconds: (1800000000 + 86400) * 1000 = 1800086400000.
  const std::string expiry = std::to_string((now + 86400) * 1000);
  EXPECT_TRUE(request.session_script.ends_with("[\"localStorage\", \"refresh_token\", \"refresh-1\", true], "
                                               "[\"localStorage\", \"token_expires_at\", " +
                                               expiry + ", false]]);"))
      << request.session_script;
}

TEST_F(Console, Sub2ApiSignInFailureSavesNothing) {
  testing::FakeSub2ApiStation fake;
  put({with_login(station("s", "sub2api", fake.origin()), "alice@example.com", "wrong")});
  auto answer = open("s");
  ASSERT_FALSE(answer);
  EXPECT_NE(answer.error().find("邮箱或密码错误"), std::string::npos) << answer.error();
  EXPECT_FALSE(saved());
}

TEST_F(Console, Sub2ApiWithAHandTypedTokenReadsTheUserAndWritesNothing) {
  testing::FakeSub2ApiStation fake;
  Station s = station("s", "sub2api", fake.origin());
  s.authMode = AuthMode::manual;
  // Quotes and `Bearer ` are typed along with the token; they are stripped before use, so the
  // request header holds `Bearer ` once.
  s.cookie = "'Bearer " + fake.token() + "'";
  put({s});

  auto opened = open("s");
  ASSERT_TRUE(opened) << opened.error();
  const auto requests = fake.server().requests();
  ASSERT_EQ(paths(requests), (std::vector<std::string>{"GET /api/v1/auth/me?timezone=Asia%2FShanghai"}));
  EXPECT_EQ(requests[0].header("authorization"), "Bearer " + fake.token());
  EXPECT_EQ(requests[0].header("accept"), "application/json, text/plain, */*");
  EXPECT_EQ(requests[0].header("accept-language"), "zh");
  // Unlike a sign-in, this path gains no new credential and leaves the store file unwritten.
  EXPECT_FALSE(saved());
  // A token typed by hand brings no refresh token and no known lifetime, so the script gets an
  // empty text and the launch time itself as the expiry: 1800000000 * 1000 = 1800000000000.
  EXPECT_TRUE(built().session_script.ends_with(
      "[[\"localStorage\", \"auth_token\", \"" + fake.token() + "\", false], " +
      "[\"localStorage\", \"auth_user\", "
      "\"{\\\"balance\\\":12.5,\\\"email\\\":\\\"alice@example.com\\\",\\\"id\\\":3,\\\"username\\\":\\\"alice\\\"}\", "
      "false], [\"localStorage\", \"refresh_token\", \"\", true], [\"localStorage\", \"token_expires_at\", " +
      std::to_string(now * 1000) + ", false]]);"))
      << built().session_script;
}

TEST_F(Console, Sub2ApiHandTypedTokenFailures) {
  testing::FakeSub2ApiStation fake;
  // The station's own words are trimmed and set between the direction isolates; blank words drop
  // the colon too. Code 0 without data counts as a broken answer and 403 as a lost sign-in, each
  // with a fixed text.
  const struct {
    FakeReply reply;
    std::string answer;
  } cases[] = {
      {FakeReply::json(R"({"code":7,"message":" 令牌过期 ","data":null})"), "站点拒绝了请求：\u2068令牌过期\u2069"},
      // A refusal without words, whatever the address holds.
      {FakeReply::json(R"({"code":7,"message":"  ","data":null})"), "站点拒绝了请求"},
      {FakeReply::json("{\"code\":0,\"data\":null}"), "站点返回异常，请稍后重试"},
      {FakeReply::text(403, "no"), "登录状态已失效，请重新登录"},
  };
  Station s = station("s", "sub2api", fake.origin());
  s.authMode = AuthMode::manual;
  s.cookie = "tok";
  put({s});
  for (const auto& c : cases) {
    fake.server().route("GET", "/api/v1/auth/me", c.reply);
    auto answer = open("s");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.answer);
  }
  EXPECT_TRUE(shell.journal.empty());
}

TEST_F(Console, ASaveFailureAnswersItsTextAndOpensNoWindow) {
  testing::FakeNewApiStation fake;
  Station s = signed_in(fake);
  put({s});
  // The requests succeed and the save is what fails; as it comes before the window steps, no
  // window is closed or built.
  files.fail_from(1);

  auto answer = open("n1");
  ASSERT_FALSE(answer);
  EXPECT_FALSE(answer.error().empty());
  EXPECT_TRUE(shell.journal.empty());
}

} // namespace
} // namespace quorvella::console
