/*
 * Runs the Sub2API sign-in and account fetch against a local fake station with a fixed clock, and
 * checks the pure helpers for token expiry, display name, date range and sorting directly. The
 * fixture wires a fake server, fake services and a provider context together; a test scripts the
 * server's replies, calls login_sub2api or fetch_sub2api_info, then compares the result or the
 * exact failure text. The fetch makes its requests in a fixed order and stops at the first
 * failure, which the tests confirm from the requests the server recorded. Expected times all
 * derive from one instant, chosen so that UTC and UTC+8 fall on different dates.
 */
#include "core/crypto/base64.h"
#include "core/providers/sub2api.h"
#include "support//fake_services.h"
#include "support/failure_text.h"
#include "support/fake_sub2api.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>
#include <limits>

namespace quorvella::providers {
namespace {

using testing::FakeReply;
using testing::FakeSub2ApiStation;

constexpr std::int64_t now = 1'740'846'600; // 2025-03-01 16:30:00 UTC, 00:30 on 2 March in UTC+8

// header.payload.signature with the claims in URL-safe Base64, padded only when asked.
std::string jwt(std::string_view claims, bool padded = false) {
  std::string payload = crypto::base64_encode(claims);
  // JWT segments carry no '=' padding, so it is stripped unless a test wants a malformed token.
  while (!padded && payload.ends_with('='))
    payload.pop_back();
  // The URL-safe alphabet differs from standard Base64 in these two characters only.
  for (char& c : payload) {
    if (c == '+')
      c = '-';
    if (c == '/')
      c = '_';
  }
  // The header and its dot take 21 characters. The expiry test cuts them off with substr(21), so a
  // header of another length needs that number changed too.
  return "eyJhbGciOiJIUzI1NiJ9." + payload + ".sig";
}

// Each test gets a new fixture, so scripted replies and recorded requests don't leak from one test
// to the next. Within a test the fake keeps its state between loop rounds.
class Sub2Api : public ::testing::Test {
protected:
  // The extra 250 ms tell the units apart: token expiry keeps them (1'740'846'600'250), while the
  // snapshot's fetchedAt is whole seconds and drops them.
  Sub2Api() { clock.set(std::chrono::system_clock::time_point(std::chrono::milliseconds(now * 1000 + 250))); }

  // Deliberately untidy input: the address carries a path and query that must not end up in the
  // request URLs, and the token sits inside quotes behind a Bearer prefix. A successful fetch
  // therefore also proves that both are cleaned.
  Station station() const {
    Station s;
    s.id = "st-2";
    s.name = "Sub";
    s.baseUrl = fake.origin() + "/dashboard?tab=1";
    s.cookie = "'Bearer " + fake.token() + "'";
    return s;
  }

  std::string fetch_error() {
    auto r = fetch_sub2api_info(context, station(), settings);
    return r ? "ok" : net::failure_text(r.error());
  }

  // Scripts the complete HTTP reply, for tests that need control of the status, content type and
  // the code and message around the data.
  void login_reply(FakeReply reply) { fake.server().route("POST", "/api/v1/auth/login", std::move(reply)); }

  FakeSub2ApiStation fake;
  // Must stay above clock and context: members are initialized in declaration order, and both
  // initializers use this one.
  testing::FakeServices fakes;
  testing::FixedClock& clock = fakes.clock;
  ProviderContext context = services::provider_context(fakes.services);
  AppSettings settings;
};

TEST_F(Sub2Api, SignInReturnsTokenExpiryUserAndName) {
  fake.set_login_data(R"({"access_token":" Bearer tok-1 ","user":{"username":" ","email":" a@b.c ","id":3}})");
  // The trailing path is dropped here as well; the login request still reaches the API route under
  // the origin.
  auto r = login_sub2api(context, fake.origin() + "/login", "alice@example.com", "secret");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->access_token, "tok-1");
  EXPECT_EQ(r->refresh_token, "");
  EXPECT_EQ(r->expires_at_ms, now * 1000 + 250); // no lifetime and no claim: now
  // The user object is written back with its keys sorted and its values untouched, blanks
  // included. Only the display name is trimmed, and it passes over the blank username to the
  // email.
  EXPECT_EQ(r->user_json, R"({"email":" a@b.c ","id":3,"username":" "})");
  EXPECT_EQ(r->display_name, "a@b.c");
}

TEST_F(Sub2Api, SignInExpiryPrefersThePositiveLifetime) {
  struct Case {
    std::string data;
    std::int64_t expires_at_ms;
  };
  // The claim is in seconds and the result in milliseconds, so 1'800'000'000 becomes
  // 1'800'000'000'000. A lifetime of 3600 wins over it and gives now plus 3'600'000 ms; a lifetime
  // of 0 or -5 is ignored and the claim decides. An opaque token with neither expires at the
  // current instant.
  const std::string claim = jwt(R"({"sub":"1","exp":1800000000})");
  const Case cases[] = {
      {R"({"access_token":")" + claim + R"(","expires_in":3600,"refresh_token":"r","user":null})",
       now * 1000 + 250 + 3'600'000},
      {R"({"access_token":")" + claim + R"(","expires_in":0,"user":null})", 1'800'000'000'000},
      {R"({"access_token":")" + claim + R"(","expires_in":-5,"user":null})", 1'800'000'000'000},
      {R"({"access_token":"opaque","user":null})", now * 1000 + 250},
  };
  for (const auto& c : cases) {
    fake.set_login_data(c.data);
    auto r = login_sub2api(context, fake.origin(), "alice@example.com", "secret");
    ASSERT_TRUE(r) << c.data << ": " << r.error();
    EXPECT_EQ(r->expires_at_ms, c.expires_at_ms) << c.data;
    // A null user is accepted and kept as the text null, unlike a missing user field, which
    // SignInFailures expects to be a parse error.
    EXPECT_EQ(r->user_json, "null");
    EXPECT_EQ(r->display_name, "Sub2API 用户");
  }
}

// The rows fix the order of the checks. A web page is recognized before its 401 status is read as
// a refusal, and a 403 without words falls back to the plain HTTP error. In a 200 reply the data
// must parse before the code is looked at, so code 1 with null data is a parse error. The two-step
// message needs code 0; with code 1 the same data fails for its missing token.
TEST_F(Sub2Api, SignInFailures) {
  const std::string url = fake.origin() + "/api/v1/auth/login";
  std::string long_text;
  // Each character takes three bytes in UTF-8, so the text is 750 bytes long. The expected excerpt
  // of 600 bytes is 200 whole characters, which shows that the cut counts characters and never
  // splits one.
  for (int i = 0; i < 250; ++i)
    long_text += "错";
  struct Case {
    const char* name;
    FakeReply reply;
    std::string error;
  };
  // Station text is trimmed and put between the isolates U+2068 and U+2069, so right-to-left text
  // in it can't reorder the sentence around it. In the masked row, column 61 is a position in the
  // reply as received; in the shortened excerpt the same brace stands at column 54.
  Case cases[] = {
      {"unauthorized page", FakeReply::text(401, "<html>no</html>", "text/html"),
       "站点返回了网页而非数据（可能开启了人机验证或登录代理），请在浏览器中打开站点确认"},
      {"refused in the station's words, trimmed",
       FakeReply::json(R"({"code":401,"message":" invalid email or password ","reason":"INVALID_CREDENTIALS"})", 401),
       "登录被站点拒绝：\u2068invalid email or password\u2069。请检查账号密码，或改用手动凭证"},
      {"refused without words", FakeReply::json(R"({"code":403,"message":" ","reason":"USER_NOT_ACTIVE"})", 403),
       "登录失败 HTTP 403 Forbidden " + url + "\n" + R"({"code":403,"message":" ","reason":"USER_NOT_ACTIVE"})"},
      {"not found is no refusal", FakeReply::json(R"({"code":404,"message":"not found"})", 404),
       "登录失败 HTTP 404 Not Found " + url + "\n" + R"({"code":404,"message":"not found"})"},
      {"refusal with blanks only",
       FakeReply::json(R"({"code":1,"message":"  ","data":{"access_token":"t","user":null}})"),
       "登录被站点拒绝，请检查账号密码，或改用手动凭证"},
      {"refusal keeps its blanks",
       FakeReply::json(R"({"code":1,"message":" 密码错误 ","data":{"access_token":"t","user":null}})"),
       "登录被站点拒绝：\u2068密码错误\u2069。请检查账号密码，或改用手动凭证"},
      {"blank token", FakeReply::json(R"({"code":0,"message":"ok","data":{"access_token":" \"\" ","user":{}}})"),
       "登录成功但未返回 access token"},
      {"refusal without data must still parse", FakeReply::json(R"({"code":1,"message":"bad","data":null})"),
       "解析登录响应失败: invalid type: null, expected struct LoginData at line 1 column 37\n"
       R"(响应前200字符: {"code":1,"message":"bad","data":null})"},
      {"user missing, token masked",
       FakeReply::json(R"({"code":0,"message":"ok","data":{"access_token":"tok-secret"}})"),
       "解析登录响应失败: missing field `user` at line 1 column 61\n"
       R"(响应前200字符: {"code":0,"message":"ok","data":{"access_token":"***"}})"},
      {"TOTP on",
       FakeReply::json(R"({"code":0,"message":"success","data":{"requires_2fa":true,"temp_token":"tmp-9",)"
                       R"("user_email_masked":"a***e@example.com"}})"),
       "该账号已开启两步验证，无法用账号密码登录，请改用手动凭证"},
      {"TOTP answer refused by its code", FakeReply::json(R"({"code":1,"message":"x","data":{"requires_2fa":true}})"),
       "解析登录响应失败: missing field `access_token` at line 1 column 52\n"
       R"(响应前200字符: {"code":1,"message":"x","data":{"requires_2fa":true}})"},
      {"not json, cut at 200 characters", FakeReply::text(200, long_text),
       "解析登录响应失败: expected value at line 1 column 1\n响应前200字符: " + std::string(long_text.substr(0, 600))},
  };
  for (auto& c : cases) {
    // The reply is moved out of the row, which is why the table isn't const and only name and
    // error are used afterwards.
    login_reply(std::move(c.reply));
    auto r = login_sub2api(context, fake.origin(), "alice@example.com", "secret");
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(net::failure_text(r.error()), c.error) << c.name;
  }
}

TEST(Sub2ApiTokens, ExpiryClaimAndDisplayName) {
  struct Case {
    std::string token;
    std::optional<std::int64_t> ms;
  };
  // Only an integer claim counts: fractions, exponents, strings and booleans give no expiry, while
  // a negative integer is converted like any other. The space in the padded row matters. It makes
  // the claims 19 bytes long, which Base64 pads with two '='; without it they would be 18 bytes
  // and need no padding, so the row would test nothing.
  const Case cases[] = {
      {jwt(R"({"exp":1700000000})"), 1'700'000'000'000},
      {jwt(R"({"exp":-2})"), -2000},
      {"a." + jwt(R"({"exp":1})").substr(21), 1000}, // the header is never looked at
      {"no-dot-at-all", std::nullopt},
      {jwt(R"({"exp": 1700000000})", true), std::nullopt}, // padding is refused
      {jwt(R"({"exp":1.5})"), std::nullopt},
      {jwt(R"({"exp":1e9})"), std::nullopt},
      {jwt(R"({"exp":"1700000000"})"), std::nullopt},
      {jwt(R"({"exp":true})"), std::nullopt},
      {jwt(R"({"iat":1})"), std::nullopt},
      {jwt(R"([1,2])"), std::nullopt},
      {jwt("not json"), std::nullopt},
      {jwt(R"({"exp":9223372036854775807})"), std::nullopt}, // milliseconds would overflow
      {jwt(R"({"exp":18446744073709551615})"), std::nullopt},
      {"x.!!!.y", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(token_expiry(c.token), c.ms) << c.token;

  struct Name {
    const char* user;
    std::string name;
  };
  // Username comes first, then email, each trimmed and skipped when blank or not a string.
  // Anything that isn't an object gets the fixed fallback name.
  const Name names[] = {
      {R"({"username":" bob ","email":"e"})", "bob"},
      {R"({"username":"  ","email":" e@x "})", "e@x"},
      {R"({"username":1,"email":"e"})", "e"},
      {R"({"email":" "})", "Sub2API 用户"},
      {"null", "Sub2API 用户"},
      {R"("bob")", "Sub2API 用户"},
  };
  // The parse result is dereferenced unchecked, so every row has to be valid JSON.
  for (const auto& n : names)
    EXPECT_EQ(sub2api_display_name(*json::parse_value(n.user)), n.name) << n.user;

  const auto clock = testing::FixedClock::at_unix_secs(100);
  // From 100 s, five seconds more give 105'000 ms. A negative lifetime counts as zero instead of
  // reaching into the past, and a sum too large for the type stops at its maximum.
  EXPECT_EQ(millis_after_seconds(clock, 5), 105'000);
  EXPECT_EQ(millis_after_seconds(clock, -5), 100'000);
  EXPECT_EQ(millis_after_seconds(clock, std::numeric_limits<std::int64_t>::max()),
            std::numeric_limits<std::int64_t>::max());
}

TEST_F(Sub2Api, FetchBuildsTheSnapshot) {
  // Model b is listed twice on purpose: the rows must stay separate, so four elements give a count
  // of 4. Models a and c share an actual cost of 0.5, which makes the order of ties visible.
  fake.set_models_data(R"({"models":[
    {"model":"a","requests":1,"total_tokens":0,"cost":1,"actual_cost":0.5},
    {"model":"b","requests":2,"total_tokens":1000,"cost":3,"actual_cost":2},
    {"model":"c","requests":3,"total_tokens":10,"cost":1,"actual_cost":0.5},
    {"model":"b","requests":4,"total_tokens":5,"cost":0,"actual_cost":0}]})");
  fake.set_settings_data(R"({"site_name":" Fake Site "})");
  auto r = fetch_sub2api_info(context, station(), settings);
  ASSERT_TRUE(r) << r.error();
  const auto& s = *r;
  EXPECT_EQ(s.stationId, "st-2");
  EXPECT_EQ(s.stationName, "Sub");
  EXPECT_EQ(s.username, "alice");
  EXPECT_DOUBLE_EQ(s.currentBalance, 12.5);
  EXPECT_DOUBLE_EQ(s.historicalConsumption, 3.25);
  EXPECT_DOUBLE_EQ(s.requestCount, 120);
  EXPECT_DOUBLE_EQ(s.totalQuota, 3.5);
  EXPECT_DOUBLE_EQ(s.totalTokens, 50000);
  EXPECT_DOUBLE_EQ(s.averageRpm, 1.5);
  EXPECT_DOUBLE_EQ(s.averageTpm, 600);
  EXPECT_DOUBLE_EQ(s.todayRequestCount, 10);
  EXPECT_DOUBLE_EQ(s.todayTokens, 4000);
  EXPECT_DOUBLE_EQ(s.todayInputTokens, 3000);
  EXPECT_DOUBLE_EQ(s.todayOutputTokens, 1000);
  EXPECT_DOUBLE_EQ(s.todayCost, 0.5);
  EXPECT_DOUBLE_EQ(s.todayActualCost, 0.45);
  EXPECT_DOUBLE_EQ(s.averageResponseMs, 850.5);
  EXPECT_DOUBLE_EQ(s.quotaPerUnit, 1.0);
  EXPECT_EQ(s.currency, "USD");
  EXPECT_EQ(s.statsCount, 4u);
  EXPECT_EQ(s.fetchedAt, now);
  EXPECT_EQ(s.status.text(), "success");
  EXPECT_EQ(s.apiStationName, "Fake Site");
  // One row per element, largest actual cost first, ties in reply order.
  std::vector<std::string> order;
  for (const auto& row : s.models)
    order.push_back(row.modelName);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "b"}));
  // The ratio is actual cost per token, 2 / 1000. The listed cost of 3 would give 0.003; it goes
  // into quota, while quotaUsd holds the actual cost.
  EXPECT_DOUBLE_EQ(s.models[0].ratio, 0.002);
  EXPECT_DOUBLE_EQ(s.models[0].tokenUsed, 1000);
  EXPECT_DOUBLE_EQ(s.models[0].count, 2);
  EXPECT_DOUBLE_EQ(s.models[0].quota, 3);
  EXPECT_DOUBLE_EQ(s.models[0].quotaUsd, 2);
  EXPECT_EQ(s.models[0].lastUsedAt, 0);
  // Model a has a cost but no tokens, so the ratio is set to 0 rather than dividing by zero.
  EXPECT_DOUBLE_EQ(s.models[1].ratio, 0);

  // The sequence is part of the contract: FetchFailuresStopTheFetch counts on profile, statistics,
  // settings and models being requested in this order. The dates match the 25-hour row of the date
  // range test.
  std::vector<std::string> targets;
  for (const auto& q : fake.server().requests())
    targets.push_back(q.target);
  EXPECT_EQ(targets,
            (std::vector<std::string>{
                "/api/v1/auth/me?timezone=Asia%2FShanghai",
                "/api/v1/usage/dashboard/stats?timezone=Asia%2FShanghai",
                "/api/v1/settings/public?timezone=Asia%2FShanghai",
                "/api/v1/usage/dashboard/models?start_date=2025-02-28&end_date=2025-03-02&timezone=Asia%2FShanghai",
            }));
}

// What servers of each version send where the later ones differ, through the whole fetch.
TEST_F(Sub2Api, FetchReadsTheFormsOfEveryServerVersion) {
  struct Case {
    const char* form;
    const char* versions;
    const char* stats;  // nullptr: the fake's default
    const char* models; // nullptr: the fake's default
    double rpm, tpm;
    std::size_t rows;
  };
  // Only the two rates are absent, and they read as 0. They are optional, unlike total_tokens,
  // whose absence fails the fetch in a later test.
  const char* const stats_without_rates =
      R"({"total_requests":120,"total_tokens":50000,"total_cost":3.5,"total_actual_cost":3.25,"today_requests":10,)"
      R"("today_tokens":4000,"today_input_tokens":3000,"today_output_tokens":1000,"today_cost":0.5,)"
      R"("today_actual_cost":0.45,"average_duration_ms":850.5})";
  const Case cases[] = {
      {"statistics without rpm and tpm", "v0.1.0-v0.1.19", stats_without_rates, nullptr, 0, 0, 2},
      {"idle range: models null", "v0.1.0-v0.1.27", nullptr, R"({"models":null})", 1.5, 600, 0},
      {"both at once", "v0.1.0-v0.1.19", stats_without_rates, R"({"models":null})", 0, 0, 0},
      {"idle range: models empty", "v0.1.28 on", nullptr, R"({"models":[]})", 1.5, 600, 0},
  };
  for (const auto& c : cases) {
    // All rows share one fake, so it is reset and both replies are set again each round; otherwise
    // a null models list would carry over into the next row.
    fake.reset();
    fake.set_stats_data(c.stats ? c.stats : FakeSub2ApiStation::default_stats_data);
    fake.set_models_data(c.models ? c.models : FakeSub2ApiStation::default_models_data);
    auto r = fetch_sub2api_info(context, station(), settings);
    ASSERT_TRUE(r) << c.form << " (" << c.versions << "): " << r.error();
    EXPECT_DOUBLE_EQ(r->currentBalance, 12.5) << c.form;
    EXPECT_DOUBLE_EQ(r->historicalConsumption, 3.25) << c.form;
    EXPECT_DOUBLE_EQ(r->averageResponseMs, 850.5) << c.form;
    EXPECT_DOUBLE_EQ(r->averageRpm, c.rpm) << c.form;
    EXPECT_DOUBLE_EQ(r->averageTpm, c.tpm) << c.form;
    EXPECT_EQ(r->models.size(), c.rows) << c.form;
    EXPECT_EQ(r->statsCount, c.rows) << c.form;
    EXPECT_EQ(r->currency, "USD") << c.form;
  }
}

TEST(Sub2ApiDateRange, FollowsUtc8AtFixedInstants) {
  struct Case {
    std::int64_t now_secs;
    std::uint64_t hours;
    std::string start;
    std::string end;
  };
  // In the first row UTC+8 reads 00:30 on 2 March, and 25 hours earlier is 23:30 on 28 February,
  // so the range touches three dates. The third row ends on a leap day. Zero hours give a single
  // day, and a span too large to subtract stops at the first day of year 1.
  const Case cases[] = {
      {1'740'846'600, 25, "2025-02-28", "2025-03-02"}, // 16:30 UTC on 1 March: 00:30 in UTC+8
      {1'740'844'740, 24, "2025-02-28", "2025-03-01"}, // 15:59 UTC on 1 March
      {1'709'137'800, 24, "2024-02-28", "2024-02-29"}, // 16:30 UTC on 28 February 2024
      {1'740'846'600, 0, "2025-03-02", "2025-03-02"},
      {1'740'871'800, 25, "2025-03-01", "2025-03-02"}, // 23:30 UTC: already the next day in UTC+8
      {1'740'846'600, std::numeric_limits<std::uint64_t>::max(), "0001-01-01", "2025-03-02"},
  };
  for (const auto& c : cases) {
    const auto [start, end] = sub2api_date_range(c.now_secs, c.hours);
    EXPECT_EQ(start, c.start) << c.now_secs << " " << c.hours;
    EXPECT_EQ(end, c.end) << c.now_secs << " " << c.hours;
  }
}

TEST_F(Sub2Api, UserNameAndSiteNameRules) {
  struct Case {
    const char* me;
    std::string settings;
    std::string username;
    std::optional<std::string> site;
  };
  // Unlike the sign-in name, the snapshot's username keeps its blanks, and an empty email is taken
  // as it is; the fallback appears only when both fields are absent. In the site name the leading
  // line break is trimmed, the inner CR and LF become one space each, and the direction override
  // U+202E is dropped. A name of 300 characters is cut to 200: the first 149, an ellipsis and the
  // last 50.
  const Case cases[] = {
      {R"({"username":"  ","email":" e@x ","balance":1})", R"({"site_name":"   "})", " e@x ", std::nullopt},
      {R"({"email":"","balance":1})", "{}", "", std::nullopt},
      {R"({"balance":1})", R"({"site_name":null})", "Sub2API 用户", std::nullopt},
      {R"({"username":" bob ","balance":1})", R"({"site_name":"S"})", " bob ", "S"},
      // The site's name becomes the station's: one line, bounded.
      {R"({"username":"b","balance":1})", R"({"site_name":"\n银行\r\n分行\u202e"})", "b", "银行  分行"},
      {R"({"username":"b","balance":1})", R"({"site_name":")" + std::string(300, 'x') + R"("})", "b",
       std::string(149, 'x') + "…" + std::string(50, 'x')},
  };
  for (const auto& c : cases) {
    fake.set_me_data(c.me);
    fake.set_settings_data(c.settings);
    auto r = fetch_sub2api_info(context, station(), settings);
    ASSERT_TRUE(r) << c.me << ": " << r.error();
    EXPECT_EQ(r->username, c.username) << c.me;
    EXPECT_EQ(r->apiStationName, c.site) << c.me;
  }
}

TEST_F(Sub2Api, FetchFailuresStopTheFetch) {
  const std::string me = fake.origin() + "/api/v1/auth/me?timezone=Asia%2FShanghai";
  const std::string settings_url = fake.origin() + "/api/v1/settings/public?timezone=Asia%2FShanghai";
  const std::string stats = fake.origin() + "/api/v1/usage/dashboard/stats?timezone=Asia%2FShanghai";

  // Each of these is empty once quotes, backslashes and blanks are stripped.
  for (const char* cookie : {"", "  ", "''", "\"\"", " \\ ' \" "}) {
    Station s = station();
    s.cookie = cookie;
    auto r = fetch_sub2api_info(context, s, settings);
    ASSERT_FALSE(r);
    EXPECT_EQ(net::failure_text(r.error()), "缺少 Sub2API Bearer Token，请重新登录或手动填写") << cookie;
  }
  // A missing token has to be noticed before anything is sent, so the server must have seen no
  // request at all.
  EXPECT_TRUE(fake.server().requests().empty());

  struct Case {
    const char* name;
    const char* path;
    std::optional<FakeReply> reply; // none: the token is expired instead
    std::string error;
    std::size_t sent;
  };
  // The sent count includes the failing request: 1 for the profile, 2 for statistics, 3 for
  // settings. Both refusal rows carry usable data, so the nonzero code alone must fail them. The
  // settings request is required even though the site name it brings is optional.
  Case cases[] = {
      {"expired token", "", std::nullopt,
       "HTTP 401 Unauthorized " + me + "\n{\"code\":401,\"message\":\"invalid token\"}", 1},
      {"settings missing", "/api/v1/settings/public", FakeReply::text(404, "404 page not found"),
       "HTTP 404 Not Found " + settings_url + "\n404 page not found", 3},
      {"refusal with a message", "/api/v1/auth/me",
       FakeReply::json(R"({"code":7,"message":" 账号已禁用 ","data":{"balance":1}})"),
       "站点拒绝了请求：\u2068账号已禁用\u2069", 1},
      {"refusal with blanks", "/api/v1/usage/dashboard/stats",
       FakeReply::json(std::string(R"({"code":500,"message":"  ","data":)") + FakeSub2ApiStation::default_stats_data +
                       "}"),
       "站点拒绝了请求", 2},
      {"a statistic missing", "/api/v1/usage/dashboard/stats",
       FakeReply::json(R"({"code":0,"message":"","data":{"total_requests":1}})"),
       "解析 " + stats + " 失败: missing field `total_tokens` at line 1 column 50\n响应前200字符: " +
           R"({"code":0,"message":"","data":{"total_requests":1}})",
       2},
      {"null data", "/api/v1/auth/me", FakeReply::json(R"({"code":0,"message":"","data":null})"),
       "解析 " + me + " 失败: invalid type: null, expected struct Sub2ApiUser at line 1 column 34\n响应前200字符: " +
           R"({"code":0,"message":"","data":null})",
       1},
  };
  for (auto& c : cases) {
    // A new server per row starts the request count at zero and keeps one row's scripted route out
    // of the next.
    FakeSub2ApiStation station_fake;
    if (c.reply) {
      station_fake.server().route("GET", c.path, std::move(*c.reply));
    } else {
      station_fake.expire_token();
    }
    Station s = station();
    s.baseUrl = station_fake.origin();
    s.cookie = "tok-1";
    auto r = fetch_sub2api_info(context, s, settings);
    ASSERT_FALSE(r) << c.name;
    std::string want = c.error;
    // The expected texts were built with the fixture's origin, but this row's server has its own,
    // so it is swapped in. One replacement is enough because no text holds more than one address;
    // texts without any are left alone.
    if (auto at = want.find(fake.origin()); at != std::string::npos)
      want.replace(at, fake.origin().size(), station_fake.origin());
    EXPECT_EQ(net::failure_text(r.error()), want) << c.name;
    EXPECT_EQ(station_fake.server().requests().size(), c.sent) << c.name;
  }
}

TEST(SortModelsByQuotaUsd, LargestFirstStableNanLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<ModelUsageSummary> rows(7);
  // NaN compares false with everything, so a plain greater-than would not be a valid sort order.
  // Expected is 7 (r5), then the three 2s in input order (r1, r2, r6), then minus infinity (r3),
  // and the NaN rows r0 and r4 last, also in input order.
  const double usd[] = {nan, 2, 2, -inf, nan, 7, 2};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].modelName = "r" + std::to_string(i);
    rows[i].quotaUsd = usd[i];
  }
  sort_models_by_quota_usd(rows);
  std::vector<std::string> names;
  for (const auto& r : rows)
    names.push_back(r.modelName);
  EXPECT_EQ(names, (std::vector<std::string>{"r5", "r1", "r2", "r6", "r3", "r0", "r4"}));
}

} // namespace
} // namespace quorvella::providers
