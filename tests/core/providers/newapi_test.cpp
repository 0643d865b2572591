/*
 * Checks the newapi provider: signing in, fetching a snapshot, and the two helpers that choose the
 * currency and order the models. Sign-in yields a cookie and a user id, which a fetch sends along
 * while it asks for the user, the status and the usage, in that order. The snapshot is worked out
 * from those three replies. A fixed clock makes the requested time range predictable, and failures
 * are compared as whole messages where their wording is settled.
 */
#include "core/net/reply_reading.h"
#include "core/providers/newapi.h"
#include "core/text/unicode.h"
#include "support//fake_newapi.h"
#include "support/failure_text.h"
#include "support/fake_services.h"
#include "support/fixed_clock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace quorvella::providers {
namespace {

using testing::FakeNewApiStation;
using testing::FakeReply;

constexpr std::int64_t now = 1'740'846'600; // 2025-03-01 16:30:00 UTC

// Each test gets its own fake station with working default replies, so a test sets up just the
// reply it is about.
class NewApi : public ::testing::Test {
protected:
  // The base URL ends in "/console" although the requests are expected at the origin, so each
  // fetch through this station also checks that the path is dropped.
  Station signed_in() const {
    Station s;
    s.id = "st-1";
    s.name = "My station";
    s.baseUrl = fake.origin() + "/console";
    s.cookie = fake.session_cookie();
    s.newApiUser = "7";
    return s;
  }

  // Gives "ok" on success, so a sign-in that wrongly succeeds shows up as a readable mismatch
  // against the expected message.
  std::string login_error(std::string_view user = "alice", std::string_view pass = "secret") {
    auto r = login_newapi_station(context, fake.origin(), user, pass);
    return r ? "ok" : net::failure_text(r.error());
  }

  std::string fetch_error() {
    auto r = fetch_newapi_info(context, signed_in(), settings);
    return r ? "ok" : net::failure_text(r.error());
  }

  // Replaces the reply of the login route, so a loop can call it once per case on the same fake.
  void login_reply(FakeReply reply) { fake.server().route("POST", "/api/user/login", std::move(reply)); }

  FakeNewApiStation fake;
  testing::FakeServices fakes{now};
  // A reference into the fakes, and the context below is built from them too; both rely on being
  // declared after them.
  testing::FixedClock& clock = fakes.clock;
  ProviderContext context = services::provider_context(fakes.services);
  AppSettings settings;
};

TEST_F(NewApi, SignInReturnsSessionUserIdAndName) {
  // The address may be any page of the station, and the blanks around the user name must not spoil
  // the sign-in.
  auto r = login_newapi_station(context, fake.origin() + "/console/token?p=2", " alice\t", "secret");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->session_cookie, "session=s3ss10n");
  EXPECT_EQ(r->user_id, "7");
  EXPECT_EQ(r->display_name, "Alice");
}

TEST_F(NewApi, SignInDisplayNameAndIdRules) {
  struct Case {
    const char* data;
    std::string user_id;
    std::string name;
  };
  // The display name is used unless it is absent, null or empty; then the username is used if it
  // is present, even an empty one; then the id. So an empty display name with no username gives
  // "7", but an empty username gives "". Two spaces are not empty and are kept untrimmed.
  const Case cases[] = {
      {R"({"id":7,"display_name":"Admin","username":"root"})", "7", "Admin"},
      {R"({"id":7,"display_name":"","username":"root"})", "7", "root"},
      {R"({"id":7,"display_name":""})", "7", "7"},
      {R"({"id":7,"username":""})", "7", ""},
      {R"({"id":7,"display_name":"  ","username":"root"})", "7", "  "},
      {R"({"id":-3,"display_name":null,"username":null})", "-3", "-3"},
  };
  for (const auto& c : cases) {
    login_reply(FakeReply::json(std::string(R"({"success":true,"message":"","data":)") + c.data + "}")
                    .set_cookie("session=abc; Path=/; HttpOnly"));
    auto r = login_newapi_station(context, fake.origin(), "alice", "secret");
    ASSERT_TRUE(r) << c.data << ": " << r.error();
    EXPECT_EQ(r->session_cookie, "session=abc") << c.data;
    EXPECT_EQ(r->user_id, c.user_id) << c.data;
    EXPECT_EQ(r->display_name, c.name) << c.data;
  }
}

TEST_F(NewApi, SignInFailuresInTheirOrder) {
  // The error text shows the full address of the request, including its empty turnstile parameter.
  const std::string login_url = fake.origin() + "/api/user/login?turnstile=";
  const std::string html = "<html><body>" + std::string(300, 'x') + "</body></html>";
  struct Case {
    const char* name;
    FakeReply reply;
    std::string error;
  };
  // The cases pin which check wins. An HTML page with 403 gets the hint to open a browser, but
  // with 502 the plain HTTP error. The whole body must parse before a refusal counts, so a refusal
  // with malformed data is a parse error. Two-step sign-in is reported before the cookie or the id
  // is looked at, and absent user data before an absent cookie. The cookie's name is
  // case-sensitive.
  Case cases[] = {
      {"wrong password", FakeReply::json(R"({"success":false,"message":"用户名或密码错误"})"),
       "登录被站点拒绝：\u2068用户名或密码错误\u2069。请检查账号密码，或改用手动凭证"},
      {"refusal trimmed", FakeReply::json(R"({"success":false,"message":" 锁定 "})"),
       "登录被站点拒绝：\u2068锁定\u2069。请检查账号密码，或改用手动凭证"},
      {"blank refusal", FakeReply::json(R"({"success":false,"message":" \u3000"})"),
       "登录被站点拒绝，请检查账号密码，或改用手动凭证"},
      {"refusal does not look at cookies",
       FakeReply::json(R"({"success":false,"message":"","data":null})").set_cookie("session=x"),
       "登录被站点拒绝，请检查账号密码，或改用手动凭证"},
      {"no user data", FakeReply::json(R"({"success":true,"message":""})").set_cookie("session=x"),
       "登录成功但响应缺少用户信息"},
      {"no session cookie", FakeReply::json(R"({"success":true,"message":"","data":{"id":1}})").set_cookie("a=b"),
       "登录成功但未返回 session cookie"},
      {"capital Session", FakeReply::json(R"({"success":true,"message":"","data":{"id":1}})").set_cookie("Session=b"),
       "登录成功但未返回 session cookie"},
      {"forbidden page", FakeReply::text(403, html, "text/html"),
       "站点返回了网页而非数据（可能开启了人机验证或登录代理），请在浏览器中打开站点确认"},
      {"forbidden text", FakeReply::text(403, "forbidden"), "登录失败 HTTP 403 Forbidden " + login_url + "\nforbidden"},
      {"error page", FakeReply::text(502, html, "text/html"),
       "登录失败 HTTP 502 Bad Gateway " + login_url + "\n" + net::body_preview(html)},
      {"missing message", FakeReply::json(R"({"success":true,"data":{"id":1}})").set_cookie("session=x"),
       "解析登录响应失败: missing field `message` at line 1 column 32\n响应前200字符: "
       R"({"success":true,"data":{"id":1}})"},
      {"refusal with malformed data", FakeReply::json(R"({"success":false,"message":"no","data":""})"),
       "解析登录响应失败: invalid type: string \"\", expected struct LoginData at line 1 column 41\n"
       R"(响应前200字符: {"success":false,"message":"no","data":""})"},
      {"two-step sign-in on",
       FakeReply::json(R"({"data":{"require_2fa":true},"message":"请输入两步验证码","success":true})")
           .set_cookie("session=half"),
       "该账号已开启两步验证，无法用账号密码登录，请改用手动凭证"},
      {"two-step flag off is still no account",
       FakeReply::json(R"({"data":{"require_2fa":false},"success":true,"message":""})"),
       "解析登录响应失败: missing field `id` at line 1 column 29\n"
       R"(响应前200字符: {"data":{"require_2fa":false},"success":true,"message":""})"},
  };
  for (auto& c : cases) {
    login_reply(std::move(c.reply));
    EXPECT_EQ(login_error(), c.error) << c.name;
  }
}

TEST_F(NewApi, SignInPreviewCutsAt200CharactersAndMasksTokens) {
  // The id is a string where a number is expected, so parsing fails and the message has to quote
  // the body, token included.
  std::string body = R"({"success":true,"message":"","data":{"id":"7","access_token":"tok-secret"}, "pad":")";
  for (int i = 0; i < 300; ++i)
    body += "中";
  body += "\"}";
  login_reply(FakeReply::json(body));
  const std::string error = login_error();
  EXPECT_EQ(error.find("tok-secret"), std::string::npos) << error;
  const std::string marker = "响应前200字符: ";
  const std::string preview = error.substr(error.find(marker) + marker.size());
  EXPECT_TRUE(preview.starts_with(R"({"success":true,"message":"","data":{"id":"7","access_token":"***"})")) << preview;
  // Shows that masking comes before cutting. The mask is seven characters shorter than the token,
  // so a preview cut first and masked afterwards would hold 193 characters. The count is in code
  // points, not bytes.
  EXPECT_EQ(text::code_point_count(preview), 200u);
}

TEST_F(NewApi, FetchBuildsTheSnapshot) {
  // Quota is counted in units, and 500000 of them make one dollar: 1000000 gives a balance of 2
  // and 250000 a consumption of 0.5. The status below names CNY without an exchange rate, so only
  // the symbol changes and the amounts stay.
  fake.set_user_data(
      R"({"username":"alice","display_name":"Alice","quota":1000000,"used_quota":250000,"request_count":42})");
  fake.set_status_data(R"({"quota_per_unit":500000,"quota_display_type":"CNY","system_name":" Site\n1 "})");
  // The records are out of time order, and "a" and "A" differ only by case, so grouping must
  // compare names exactly and the last use must be the largest time, not the last one read.
  fake.set_usage_data(R"([
    {"model_name":"b","token_used":100,"count":1,"quota":10,"created_at":1700000300},
    {"model_name":"a","token_used":1000,"count":2,"quota":1000,"created_at":1700000200},
    {"model_name":"a","token_used":0,"count":1,"quota":500,"created_at":1700000900},
    {"model_name":"A","token_used":5,"count":1,"quota":5,"created_at":1},
    {"model_name":"a","token_used":0,"count":3,"quota":0,"created_at":1700000100}])");
  auto r = fetch_newapi_info(context, signed_in(), settings);
  ASSERT_TRUE(r) << r.error();
  const auto& s = *r;
  EXPECT_EQ(s.stationId, "st-1");
  EXPECT_EQ(s.stationName, "My station");
  EXPECT_EQ(s.username, "Alice");
  EXPECT_DOUBLE_EQ(s.currentBalance, 2.0);
  EXPECT_DOUBLE_EQ(s.historicalConsumption, 0.5);
  EXPECT_DOUBLE_EQ(s.requestCount, 42);
  EXPECT_EQ(s.statsCount, 5u);
  // Totals run over the five records before they are grouped: the quotas 10 + 1000 + 500 + 5 + 0
  // make 1515, and the counts 1 + 2 + 1 + 1 + 3 make 8.
  EXPECT_DOUBLE_EQ(s.totalQuota, 1515.0 / 500000);
  EXPECT_DOUBLE_EQ(s.totalTokens, 1105);
  // The averages divide by the length of the range in minutes. The range asked for below is 90000
  // seconds, which is 1500 minutes.
  EXPECT_DOUBLE_EQ(s.averageRpm, 8.0 / 1500);
  EXPECT_DOUBLE_EQ(s.averageTpm, 1105.0 / 1500);
  EXPECT_DOUBLE_EQ(s.quotaPerUnit, 500000);
  EXPECT_EQ(s.currency, "¥");
  EXPECT_EQ(s.apiStationName, "Site 1"); // it names the station: one line, like every text a station sends
  EXPECT_EQ(s.status.text(), "success");
  EXPECT_FALSE(s.errorMessage.has_value());
  EXPECT_EQ(s.fetchedAt, now);
  // The today figures and the response time stay 0 in a snapshot from this provider.
  for (double today : {s.todayRequestCount, s.todayTokens, s.todayInputTokens, s.todayOutputTokens, s.todayActualCost,
                       s.todayCost, s.averageResponseMs}) {
    EXPECT_EQ(today, 0);
  }
  // Grouped by exact name, largest summed quota first.
  ASSERT_EQ(s.models.size(), 3u);
  EXPECT_EQ(s.models[0].modelName, "a");
  // The row for "a" merges three records: counts 2 + 1 + 3 make 6 and quotas 1000 + 500 + 0 make
  // 1500. That is 0.003 dollars, and 1500 over 1000 tokens gives the ratio 1.5.
  EXPECT_DOUBLE_EQ(s.models[0].tokenUsed, 1000);
  EXPECT_DOUBLE_EQ(s.models[0].count, 6);
  EXPECT_DOUBLE_EQ(s.models[0].quota, 1500);
  EXPECT_DOUBLE_EQ(s.models[0].quotaUsd, 0.003);
  EXPECT_DOUBLE_EQ(s.models[0].ratio, 1.5);
  EXPECT_EQ(s.models[0].lastUsedAt, 1700000900);
  EXPECT_EQ(s.models[1].modelName, "b");
  EXPECT_EQ(s.models[2].modelName, "A");

  const auto requests = fake.server().requests();
  // The order is fixed: user, then status, then usage. The tests that stop a fetch halfway count
  // on it.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/api/user/self");
  EXPECT_EQ(requests[1].target, "/api/status");
  EXPECT_EQ(requests[2].target, "/api/data/self?start_timestamp=" + std::to_string(now - 90000) +
                                    "&end_timestamp=" + std::to_string(now) + "&default_time=hour");
}

TEST_F(NewApi, FetchRangeAndAverages) {
  // One record with 30 requests, so the expected rate is 30 divided by the minutes of the range.
  fake.set_usage_data(R"([{"model_name":"m","token_used":600,"count":30,"quota":1,"created_at":1}])");
  struct Case {
    std::uint64_t hours;
    std::string default_time;
    std::string query;
    double rpm;
  };
  // A range of 0 hours asks for a single instant and still divides by one minute, giving 30 and
  // not an infinity. One hour gives 30 / 60 = 0.5. The largest 64-bit value ends up at the same 30
  // days as 721, and the space in "a b" is percent-encoded.
  const Case cases[] = {
      {0, "hour",
       "start_timestamp=" + std::to_string(now) + "&end_timestamp=" + std::to_string(now) + "&default_time=hour", 30},
      {1, "day",
       "start_timestamp=" + std::to_string(now - 3600) + "&end_timestamp=" + std::to_string(now) + "&default_time=day",
       0.5},
      // Up to 30 days go as asked; a longer range asks for the last 30 days, which the station answers, and
      // averages over them.
      {720, "hour",
       "start_timestamp=" + std::to_string(now - 2'592'000) + "&end_timestamp=" + std::to_string(now) +
           "&default_time=hour",
       30.0 / 43200},
      {721, "hour",
       "start_timestamp=" + std::to_string(now - 2'592'000) + "&end_timestamp=" + std::to_string(now) +
           "&default_time=hour",
       30.0 / 43200},
      {std::numeric_limits<std::uint64_t>::max(), "a b",
       "start_timestamp=" + std::to_string(now - 2'592'000) + "&end_timestamp=" + std::to_string(now) +
           "&default_time=a%20b",
       30.0 / 43200},
  };
  for (const auto& c : cases) {
    // Each fetch sends one usage request; without clearing, the count below would grow with each
    // case.
    fake.server().clear_requests();
    settings.statsRangeHours = c.hours;
    settings.defaultTime = c.default_time;
    auto r = fetch_newapi_info(context, signed_in(), settings);
    ASSERT_TRUE(r) << r.error();
    EXPECT_DOUBLE_EQ(r->averageRpm, c.rpm) << c.hours;
    const auto usage = fake.server().requests_to("/api/data/self");
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0].target, "/api/data/self?" + c.query) << c.hours;
  }
}

TEST_F(NewApi, QuotaPerUnitCurrencyNameAndSiteName) {
  struct Case {
    const char* status;
    const char* user;
    double per_unit;
    std::string currency;
    std::string username;
    std::optional<std::string> site;
  };
  // Without a quota per unit, 500000 applies. The user name follows the same steps as at sign-in,
  // except that a fixed label takes the place of the id when both names are absent. A system name
  // that is empty, blank or null gives no site name at all, not an empty one.
  const Case cases[] = {
      {"{}", R"({"quota":1000000,"used_quota":0,"request_count":0})", 500000, "$", "NewAPI 用户", std::nullopt},
      {R"({"quota_per_unit":0.5,"custom_currency_symbol":"¤","quota_display_type":"CNY","system_name":""})",
       R"({"username":"","quota":1000000,"used_quota":0,"request_count":0})", 1, "¥", "", std::nullopt},
      // Anything below 1 counts as 1, zero and negative values included.
      {R"({"quota_per_unit":0,"custom_currency_symbol":" RMB ","system_name":"  "})",
       R"({"display_name":"","username":"alice","quota":1000000,"used_quota":0,"request_count":0})", 1, "¥", "alice",
       std::nullopt},
      {R"({"quota_per_unit":-4,"custom_currency_symbol":"usd"})",
       R"({"display_name":"  ","quota":1000000,"used_quota":0,"request_count":0})", 1, "usd", "  ", std::nullopt},
      {R"({"quota_per_unit":1,"quota_display_type":"TOKENS","system_name":null})",
       R"({"quota":1000000,"used_quota":0,"request_count":0})", 1, "$", "NewAPI 用户", std::nullopt},
      {R"({"quota_per_unit":2.5,"custom_currency_symbol":"  ","quota_display_type":" "})",
       R"({"quota":1000000,"used_quota":0,"request_count":0})", 2.5, "", "NewAPI 用户", std::nullopt},
      // The custom symbol is a left-over unless the display type asks for it.
      {R"({"custom_currency_symbol":"EUR","quota_display_type":"USD"})",
       R"({"quota":1000000,"used_quota":0,"request_count":0})", 500000, "$", "NewAPI 用户", std::nullopt},
  };
  for (const auto& c : cases) {
    fake.set_status_data(c.status);
    fake.set_user_data(c.user);
    auto r = fetch_newapi_info(context, signed_in(), settings);
    ASSERT_TRUE(r) << c.status << ": " << r.error();
    EXPECT_DOUBLE_EQ(r->quotaPerUnit, c.per_unit) << c.status;
    // The balance uses the corrected unit: a quota per unit of 0.5 is raised to 1, so 1000000
    // stays 1000000 instead of doubling.
    EXPECT_DOUBLE_EQ(r->currentBalance, 1000000 / c.per_unit) << c.status;
    EXPECT_EQ(r->currency, c.currency) << c.status;
    EXPECT_EQ(r->username, c.username) << c.status;
    EXPECT_EQ(r->apiStationName, c.site) << c.status;
  }
}

// The status replies of the server versions in use, as their Go handlers encode them (map keys sorted, floats
// in Go's shortest form), against one user and one usage record; the card must show what the station's own
// console shows.
TEST_F(NewApi, StatusFormsOfTheServerVersions) {
  // The dollar amounts before conversion are 1234500 / 500000 = 2.469 for the balance, 1 for the
  // consumption and 0.5 for the single usage record. Each form then multiplies them by its factor.
  fake.set_user_data(R"({"id":7,"username":"alice","display_name":"Alice","quota":1234500,"used_quota":500000,)"
                     R"("request_count":3})");
  fake.set_usage_data(R"([{"model_name":"m","token_used":10,"count":1,"quota":250000,"created_at":1}])");
  struct Case {
    const char* form;
    const char* server; // where the form comes from
    const char* status;
    std::string currency;
    double factor; // what one dollar of quota shows as
  };
  // The rate must belong to the symbol shown. CUSTOM with the "¤" placeholder falls back to "$" at
  // 1, not at 0.92, and a USD rate of 0 leaves CNY amounts at face value instead of wiping them
  // out.
  const Case cases[] = {
      {"no display type", "older servers",
       R"({"display_in_currency":true,"quota_per_unit":500000,"system_name":"S","usd_exchange_rate":7.3})", "$", 1},
      {"no display type, own symbol", "older servers",
       R"({"custom_currency_symbol":" RMB ","display_in_currency":true,"quota_per_unit":500000,)"
       R"("usd_exchange_rate":7.3})",
       "¥", 1},
      {"CNY", "later servers",
       R"({"custom_currency_exchange_rate":1,"custom_currency_symbol":"¤","display_in_currency":true,)"
       R"("quota_display_type":"CNY","quota_per_unit":500000,"system_name":"S","usd_exchange_rate":7.3})",
       "¥", 7.3},
      {"CUSTOM", "later servers",
       R"({"custom_currency_exchange_rate":0.92,"custom_currency_symbol":" € ","display_in_currency":true,)"
       R"("quota_display_type":"CUSTOM","quota_per_unit":500000,"usd_exchange_rate":7.3})",
       "€", 0.92},
      {"CUSTOM, symbol unset", "later servers",
       R"({"custom_currency_exchange_rate":0.92,"custom_currency_symbol":"¤","quota_display_type":"CUSTOM",)"
       R"("quota_per_unit":500000,"usd_exchange_rate":7.3})",
       "$", 1},
      {"TOKENS", "later servers",
       R"({"custom_currency_exchange_rate":1,"custom_currency_symbol":"¤","display_in_currency":false,)"
       R"("quota_display_type":"TOKENS","quota_per_unit":500000,"usd_exchange_rate":7.3})",
       "$", 1},
      {"USD with a left-over symbol", "later servers",
       R"({"custom_currency_exchange_rate":0.92,"custom_currency_symbol":"€","quota_display_type":"USD",)"
       R"("quota_per_unit":500000,"usd_exchange_rate":7.3})",
       "$", 1},
      {"CNY without a usable rate", "later servers, rate unset",
       R"({"custom_currency_exchange_rate":null,"custom_currency_symbol":"¤","quota_display_type":"CNY",)"
       R"("quota_per_unit":500000,"usd_exchange_rate":0})",
       "¥", 1},
  };
  for (const auto& c : cases) {
    fake.set_status_data(c.status);
    auto r = fetch_newapi_info(context, signed_in(), settings);
    ASSERT_TRUE(r) << c.form << ": " << r.error();
    EXPECT_EQ(r->currency, c.currency) << c.form << " (" << c.server << ")";
    EXPECT_DOUBLE_EQ(r->currentBalance, 2.469 * c.factor) << c.form;
    EXPECT_DOUBLE_EQ(r->historicalConsumption, 1.0 * c.factor) << c.form;
    EXPECT_DOUBLE_EQ(r->totalQuota, 0.5 * c.factor) << c.form;
    // Raw quota counts and the quota per unit are not converted. Only amounts of money take the
    // factor, and quotaUsd is one of them: it holds 3.65 in the CNY form.
    EXPECT_DOUBLE_EQ(r->quotaPerUnit, 500000) << c.form;
    ASSERT_EQ(r->models.size(), 1u);
    EXPECT_DOUBLE_EQ(r->models[0].quota, 250000) << c.form;
    EXPECT_DOUBLE_EQ(r->models[0].quotaUsd, 0.5 * c.factor) << c.form;
  }
}

TEST_F(NewApi, FetchStopsAtTheFirstFailure) {
  const std::string user_url = fake.origin() + "/api/user/self";
  const std::string status_url = fake.origin() + "/api/status";
  // A rejected session: nothing after the user request is sent.
  Station expired = signed_in();
  // The station was built first, so it holds the cookie from before the session ended.
  fake.expire_session();
  auto r = fetch_newapi_info(context, expired, settings);
  ASSERT_FALSE(r);
  EXPECT_EQ(net::failure_text(r.error()),
            "HTTP 401 Unauthorized " + user_url +
                "\n{\"success\":false,\"message\":\"无权进行此操作，未登录且未提供 access token\"}");
  EXPECT_EQ(fake.server().requests().size(), 1u);

  struct Case {
    const char* name;
    const char* path;
    FakeReply reply;
    std::string error;
    std::size_t sent;
  };
  // The last column is the number of requests the station should have seen: 1 when the user reply
  // fails, 2 when the status reply does. The usage request is not sent in either case. A code
  // without a standard phrase still gets a full message, with a placeholder for the phrase.
  Case cases[] = {
      {"status missing", "/api/status", FakeReply::text(404, "not found"),
       "HTTP 404 Not Found " + status_url + "\nnot found", 2},
      {"server error with json is not parsed", "/api/user/self", FakeReply::json(R"({"data":1})", 500),
       "HTTP 500 Internal Server Error " + user_url + "\n{\"data\":1}", 1},
      {"refusal without data", "/api/user/self", FakeReply::json(R"({"success":false,"message":"x"})"),
       "站点拒绝了请求：\u2068x\u2069", 1},
      {"no data", "/api/user/self", FakeReply::json(R"({"success":true,"message":"x"})"),
       "解析 " + user_url +
           " 失败: missing field `data` at line 1 column 30\n响应前200字符: " + R"({"success":true,"message":"x"})",
       1},
      {"no such status phrase", "/api/status", FakeReply::text(599, "odd"),
       "HTTP 599 <unknown status code> " + status_url + "\nodd", 2},
  };
  for (auto& c : cases) {
    // A fresh station per case brings back the default replies, so the one replaced route is the
    // only thing that can fail.
    FakeNewApiStation station;
    station.server().route("GET", c.path, std::move(c.reply));
    Station s = signed_in();
    s.baseUrl = station.origin();
    s.cookie = station.session_cookie();
    const std::string origin = station.origin();
    auto result = fetch_newapi_info(context, s, settings);
    ASSERT_FALSE(result) << c.name;
    std::string want = c.error;
    // The expected texts were written with the fixture's origin, while this case's station has its
    // own. A refusal message holds no address, so there is nothing to replace.
    if (const auto at = want.find(fake.origin()); at != std::string::npos)
      want.replace(at, fake.origin().size(), origin);
    EXPECT_EQ(net::failure_text(result.error()), want) << c.name;
    EXPECT_EQ(station.server().requests().size(), c.sent) << c.name;
  }
}

TEST_F(NewApi, APreviewIsCutAt200Characters) {
  // 21 ASCII characters followed by 300 characters of three bytes each. The preview should keep
  // the 21 and the first 179 of the others; a cut at 200 bytes would end far earlier.
  std::string page = "Service unavailable: ";
  for (int i = 0; i < 300; ++i)
    page += "页";
  fake.server().route("GET", "/api/user/self", FakeReply::text(200, page));
  const std::string error = fetch_error();
  const std::string marker = "\n响应前200字符: ";
  ASSERT_NE(error.find(marker), std::string::npos) << error;
  // Only the start is compared, since the parser's own wording follows it. The preview after the
  // marker is compared in full.
  EXPECT_TRUE(error.starts_with("解析 " + fake.origin() + "/api/user/self 失败: ")) << error;
  EXPECT_EQ(error.substr(error.find(marker) + marker.size()), std::string(text::first_code_points(page, 200)));
}

TEST_F(NewApi, EmptyUsageAndNonFiniteSums) {
  // With no records the sums and averages must be plain zeros and the model list empty.
  fake.set_usage_data("[]");
  auto empty = fetch_newapi_info(context, signed_in(), settings);
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->models.empty());
  EXPECT_EQ(empty->statsCount, 0u);
  EXPECT_EQ(empty->totalQuota, 0);
  EXPECT_EQ(empty->averageTpm, 0);

  // Sums that overflow never reach the snapshot as infinities or NaN.
  fake.set_status_data(R"({"quota_per_unit":1})");
  // Each value fits in a double, but 1e308 + 1e308 is beyond the largest one, about 1.8e308, and
  // becomes infinity. The quota per unit of 1 keeps the conversion to dollars from shrinking the
  // sums.
  fake.set_usage_data(R"([
    {"model_name":"big","token_used":1e308,"count":1,"quota":1e308,"created_at":1},
    {"model_name":"big","token_used":1e308,"count":1,"quota":1e308,"created_at":2},
    {"model_name":"small","token_used":10,"count":1,"quota":5,"created_at":3}])");
  auto huge = fetch_newapi_info(context, signed_in(), settings);
  ASSERT_TRUE(huge) << huge.error();
  // A total that isn't finite is reported as 0, even though "small" has finite values of its own.
  EXPECT_EQ(huge->totalQuota, 0);
  EXPECT_EQ(huge->totalTokens, 0);
  ASSERT_EQ(huge->models.size(), 2u);
  EXPECT_EQ(huge->models[0].modelName, "big"); // infinite quota sorts first, then becomes 0
  for (const auto& row : huge->models) {
    // The ratio is at risk as well: for "big" it would be infinity over infinity, which is NaN.
    for (double v : {row.tokenUsed, row.count, row.quota, row.quotaUsd, row.ratio})
      EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(NewApiCurrency, DisplayTypeSymbolAndRates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using Text = std::optional<std::string>;
  using Rate = std::optional<double>;
  constexpr std::nullopt_t none = std::nullopt;
  struct Case {
    Text type;
    Text symbol;
    Rate usd_rate;
    Rate custom_rate;
    std::string currency;
    double factor;
  };
  // The code table applies to a symbol without a display type, so " EUR " becomes "€", but under
  // CUSTOM the text is taken literally and "EUR" stays "EUR". A tiny positive rate such as 5e-7 is
  // used as it is, with no lower bound like the one for the quota per unit. A blank type isn't an
  // absent one: it gives an empty currency.
  const Case cases[] = {
      // Without a display type the symbol, else "$", at face value whatever the rates.
      {none, none, 7.3, 0.92, "$", 1},
      {none, " EUR ", 7.3, 0.92, "€", 1},
      {none, "¤", 7.3, none, "$", 1},
      {none, "₩", none, 1300, "₩", 1},
      // CNY: the USD rate, whatever the symbol; an unusable rate counts as 1.
      {"CNY", "€", 7.3, 0.92, "¥", 7.3},
      {" CNY ", none, 7.3, none, "¥", 7.3},
      {"CNY", "¤", none, 2, "¥", 1},
      {"CNY", "¤", 0, 2, "¥", 1},
      {"CNY", "¤", -7.3, 2, "¥", 1},
      {"CNY", "¤", nan, 2, "¥", 1},
      {"CNY", "¤", inf, 2, "¥", 1},
      {"CNY", "¤", 5e-7, 2, "¥", 5e-7},
      // CUSTOM: the trimmed symbol with the custom rate; no symbol of its own shows dollars.
      {"CUSTOM", " € ", 7.3, 0.92, "€", 0.92},
      {"CUSTOM", "EUR", 7.3, 0.92, "EUR", 0.92},
      {"CUSTOM", "€", 7.3, none, "€", 1},
      {"CUSTOM", "€", 7.3, -1, "€", 1},
      {"CUSTOM", "€", 7.3, nan, "€", 1},
      {"CUSTOM", "¤", 7.3, 0.92, "$", 1},
      {"CUSTOM", "  ", 7.3, 0.92, "$", 1},
      {"CUSTOM", none, 7.3, 0.92, "$", 1},
      // USD and TOKENS are dollars; the left-over symbol and the rates play no part.
      {"USD", "€", 7.3, 0.92, "$", 1},
      {"TOKENS", "€", 7.3, 0.92, "$", 1},
      // Any other text by the code table, at face value; the codes are case-sensitive.
      {"EUR", "€", 7.3, 0.92, "€", 1},
      {"RMB", none, 7.3, none, "¥", 1},
      {"cny", none, 7.3, none, "cny", 1},
      {" ", " ", 7.3, 0.92, "", 1},
  };
  for (const auto& c : cases) {
    // The fields are set directly because JSON has no way to write NaN or infinity, so a fake
    // reply couldn't carry those rates.
    StatusData status;
    status.quota_display_type = c.type;
    status.custom_currency_symbol = c.symbol;
    status.usd_exchange_rate = c.usd_rate;
    status.custom_currency_exchange_rate = c.custom_rate;
    const auto got = newapi_currency(status);
    const std::string name = c.type.value_or("(none)") + " / " + c.symbol.value_or("(none)");
    EXPECT_EQ(got.currency, c.currency) << name;
    // The factor is picked from the given rates or is 1, without arithmetic, so exact equality is
    // right here.
    EXPECT_EQ(got.factor, c.factor) << name;
  }
}

TEST(SortModelsByQuota, LargestFirstStableNanLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<ModelUsageSummary> rows(6);
  // NaN compares false with everything, so a bare "greater than" isn't a valid sort order once NaN
  // is among the values. The sort has to place it explicitly.
  const double quotas[] = {1, nan, 3, 1, nan, 5};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].modelName = "r" + std::to_string(i);
    rows[i].quota = quotas[i];
  }
  sort_models_by_quota(rows);
  std::vector<std::string> names;
  for (const auto& r : rows)
    names.push_back(r.modelName);
  // The quotas 5 and 3 lead. r0 and r3 share quota 1 and keep their order, and so do the two NaN
  // rows r1 and r4 at the end.
  EXPECT_EQ(names, (std::vector<std::string>{"r5", "r2", "r0", "r3", "r1", "r4"}));
}

} // namespace
} // namespace quorvella::providers

namespace quorvella::providers {
namespace {

// A station that sends its API elsewhere never gets the session or the password carried there.
TEST_F(NewApi, RedirectsElsewhereCarryNeitherSessionNorPassword) {
  testing::FakeStation elsewhere;
  // The body has no success field and the fetch still goes through, so an absent flag is not taken
  // as a refusal.
  elsewhere.route("GET", "/api/user/self", FakeReply::json(R"({"data":{"quota":1,"used_quota":0,"request_count":0}})"));
  fake.server().route("GET", "/api/user/self", FakeReply::redirect(302, elsewhere.url("/api/user/self")));
  // A 307 asks the client to repeat the same method and body, which here means sending the
  // password to the new address. The 302 on the user request above concerns a GET without a body.
  fake.server().route("POST", "/api/user/login", FakeReply::redirect(307, elsewhere.url("/api/user/login")));

  auto fetched = fetch_newapi_info(context, signed_in(), settings);
  // The redirected GET is followed and its data used; what matters is which headers went along.
  ASSERT_TRUE(fetched) << fetched.error();
  const auto seen = elsewhere.requests_to("/api/user/self");
  ASSERT_EQ(seen.size(), 1u);
  // Both headers that identify the account have to be dropped when the origin changes, the user id
  // as well as the session cookie.
  EXPECT_FALSE(seen[0].has_header("cookie"));
  EXPECT_FALSE(seen[0].has_header("new-api-user"));

  // The sign-in fails with an error that names the original address, and the empty record below
  // confirms that the refusal came before anything was sent to the other origin.
  EXPECT_EQ(login_error(), "error following redirect for url (" + fake.origin() +
                               "/api/user/login?turnstile=): redirect with a request body to another origin refused");
  EXPECT_TRUE(elsewhere.requests_to("/api/user/login").empty());
}

} // namespace
} // namespace quorvella::providers
