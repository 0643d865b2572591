/*
 * Drives fetch_deepseek_info against local fake servers, one for the API and one for the platform.
 * The station's mode picks the path: "login" reads a summary, then the month's amounts and costs
 * from the platform, while the other modes used here make one balance request to the API. Tests
 * register routes first, run the fetch, then check the snapshot or failure text and often the
 * recorded requests. A fixed clock makes the fetch time, the current day and the queried month
 * predictable.
 */
#include "core/providers/deepseek_balance.h"
#include "core/text/fill.h"
#include "support//fake_deepseek.h"
#include "support/failure_text.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvella::providers {
namespace {

using testing::FakeDeepSeek;
using testing::FakeReply;

constexpr std::string_view kSummaryPath = "/api/v0/users/get_user_summary";

// Builds a station with blanks around the name and user, so tests can see which of them is
// trimmed. The base address is deliberately a different one: requests must reach the fakes
// regardless of it.
Station deepseek_station(std::string mode, std::string cookie, std::string user = " Ada ") {
  Station s{};
  s.id = "st-1";
  s.name = " My DeepSeek ";
  s.baseUrl = "https://ignored.example/console";
  s.stationType = StationType::deepseek;
  s.authMode = json::Named<AuthMode>(std::move(mode));
  s.cookie = std::move(cookie);
  s.newApiUser = std::move(user);
  return s;
}

class DeepSeekBalanceTest : public ::testing::Test {
protected:
  // This is the last second of that day in UTC+8, so the usage dated 2024-03-07 still counts as
  // today; one second later it would not.
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(1709827199); // 2024-03-07 23:59:59 in UTC+8
  FakeDeepSeek fake;
  // Built from the two members above, so it must stay declared after them: members are initialised
  // in declaration order.
  ProviderContext ctx = fake.context(clock);
};

TEST_F(DeepSeekBalanceTest, MissingCredentialsFailWithoutARequest) {
  struct Case {
    const char* name;
    std::string mode, cookie, message;
  };
  // Cookies made of nothing but quotes, a backslash and blanks count as missing, and the message
  // depends on the mode.
  const Case cases[] = {
      {"manual", "manual", " '\\\" ", "缺少 DeepSeek API Key（Bearer Token）"},
      {"login", "login", "  ''  ", "缺少 DeepSeek 登录信息，请重新登录"},
      {"second cleaning empties the key", "manual", "\"'\"", "缺少 DeepSeek API Key（Bearer Token）"},
  };
  for (const auto& c : cases) {
    const auto result = fetch_deepseek_info(ctx, deepseek_station(c.mode, c.cookie));
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(net::failure_text(result.error()), c.message) << c.name;
  }
  // The credential check has to come before any network use, on either server.
  EXPECT_TRUE(fake.api.requests().empty());
  EXPECT_TRUE(fake.platform.requests().empty());
}

TEST_F(DeepSeekBalanceTest, ApiKeyBalanceReadsTheChosenEntry) {
  struct Case {
    const char* name;
    std::string cookie;
    std::string reply;
    std::string sent_key;
    double balance;
    std::string currency;
  };
  // An entry whose currency is exactly "CNY" wins wherever it stands; otherwise the first entry is
  // read, so "cny" in second place loses to USD. Repeated "Bearer" prefixes are stripped and one
  // is put back. "Bearer " is trimmed to a bare word with no prefix left to strip, so it is sent
  // as the key itself.
  const Case cases[] = {
      {"CNY entry preferred", "sk-1",
       R"({"balance_infos":[{"currency":"USD","total_balance":"1"},{"currency":"CNY","total_balance":" 12.50 "}]})",
       "Bearer sk-1", 12.5, "CNY"},
      {"lower-case cny is not CNY", "sk-1",
       R"({"balance_infos":[{"currency":"USD","total_balance":"3"},{"currency":"cny","total_balance":"4"}]})",
       "Bearer sk-1", 3, "USD"},
      {"empty currency kept", "sk-1", R"({"balance_infos":[{"total_balance":"7"}]})", "Bearer sk-1", 7, ""},
      {"two prefixes: the key alone", "Bearer Bearer sk-2", R"({"balance_infos":[{"total_balance":"1"}]})",
       "Bearer sk-2", 1, ""},
      {"the word alone is a key", "Bearer ", R"({"balance_infos":[{"total_balance":"1"}]})", "Bearer Bearer", 1, ""},
  };
  for (const auto& c : cases) {
    // A new pair of servers per row keeps routes and recorded requests apart; the check for
    // exactly one request below relies on it.
    FakeDeepSeek site;
    site.api.route("GET", "/user/balance", FakeReply::json(c.reply));
    const auto result = fetch_deepseek_info(site.context(clock), deepseek_station("manual", c.cookie));
    ASSERT_TRUE(result) << c.name << ": " << result.error();
    EXPECT_EQ(result->currentBalance, c.balance) << c.name;
    EXPECT_EQ(result->currency, c.currency) << c.name;
    const auto sent = site.api.requests_to("/user/balance");
    ASSERT_EQ(sent.size(), 1u) << c.name;
    // A missing header reads as an empty string and fails the comparison, instead of dereferencing
    // an empty optional.
    EXPECT_EQ(sent[0].header("authorization").value_or(""), c.sent_key) << c.name;
    EXPECT_EQ(sent[0].header("accept").value_or(""), "application/json") << c.name;
    EXPECT_FALSE(sent[0].has_header("user-agent")) << c.name;
  }
}

TEST_F(DeepSeekBalanceTest, ApiKeyBalanceReadsAmountsAsTextsAndAsNumbers) {
  struct Case {
    const char* form;
    const char* source;
    std::string reply;
    double balance;
  };
  // The same field may arrive as a JSON string or a JSON number. Exponents and negative amounts
  // are accepted: -2.5e1 reads as -25.
  const Case cases[] = {
      {"texts", "the documentation",
       R"({"is_available":true,"balance_infos":[{"currency":"CNY","total_balance":"110.00","granted_balance":"10.00",)"
       R"("topped_up_balance":"100.00"}]})",
       110},
      {"integers", "an older documentation page",
       R"({"is_available":true,"balance_infos":[{"currency":"CNY","total_balance":110,"granted_balance":10,)"
       R"("topped_up_balance":100}]})",
       110},
      {"fractions and exponents", "an older documentation page",
       R"({"is_available":true,"balance_infos":[{"currency":"CNY","total_balance":0.98765,"granted_balance":5e-7,)"
       R"("topped_up_balance":0.98765}]})",
       0.98765},
      {"a number beside a text", "mixed",
       R"({"balance_infos":[{"currency":"USD","total_balance":"1"},{"currency":"CNY","total_balance":-2.5e1}]})", -25},
  };
  for (const auto& c : cases) {
    FakeDeepSeek site;
    site.api.route("GET", "/user/balance", FakeReply::json(c.reply));
    const auto result = fetch_deepseek_info(site.context(clock), deepseek_station("manual", "sk-1"));
    ASSERT_TRUE(result) << c.form << " (" << c.source << "): " << result.error();
    // Exact comparison is intended: 0.98765 in the reply and in the table must round to the same
    // double.
    EXPECT_EQ(result->currentBalance, c.balance) << c.form;
    EXPECT_EQ(result->currency, "CNY") << c.form;
  }
}

TEST_F(DeepSeekBalanceTest, ApiKeySnapshotHoldsOnlyTheBalance) {
  fake.api.route("GET", "/user/balance",
                 FakeReply::json(R"({"balance_infos":[{"currency":"CNY","total_balance":"110.5"}]})"));
  // The mode is matched by case, so "Login" takes the API key path. The blank user makes the
  // username fall back to "DeepSeek".
  const auto s = fetch_deepseek_info(ctx, deepseek_station("Login", "sk-1", " \t "));
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->stationId, "st-1");
  // The station's name is copied with its blanks, unlike the user name, which is trimmed.
  EXPECT_EQ(s->stationName, " My DeepSeek ");
  EXPECT_EQ(s->username, "DeepSeek");
  EXPECT_EQ(s->status.text(), "success");
  EXPECT_EQ(s->quotaPerUnit, 1.0);
  EXPECT_EQ(s->historicalConsumption, 0);
  EXPECT_EQ(s->totalTokens, 0);
  EXPECT_EQ(s->statsCount, 0u);
  EXPECT_TRUE(s->models.empty());
  EXPECT_EQ(s->fetchedAt, 1709827199);
  EXPECT_FALSE(s->errorMessage);
  EXPECT_FALSE(s->apiStationName);
  EXPECT_TRUE(fake.platform.requests().empty()) << "\"Login\" is not sign-in mode";
}

// Covers refused requests, replies without a usable entry, and amounts that don't parse.
TEST_F(DeepSeekBalanceTest, ApiKeyFailuresHaveTheirMessages) {
  struct Case {
    const char* name;
    FakeReply reply;
    std::string message; // "{}" stands for the request URL
  };
  const std::string refused = "DeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key";
  // The friendly key message needs both status 401 and a JSON error object, even an empty one. A
  // plain-text 401, or a 403 with the same object, gives the general HTTP form with the body.
  // "inf" is refused as a literal although many float parsers accept it.
  const Case cases[] = {
      {"invalid key",
       FakeReply::json(R"({"error":{"message":"Authentication Fails, Your api key: ****abcd is invalid",)"
                       R"("type":"authentication_error","param":null,"code":"invalid_request_error"}})",
                       401),
       refused},
      {"401 with empty fields", FakeReply::json(R"({"error":{}})", 401), refused},
      {"401 as plain text", FakeReply::text(401, "no"), "HTTP 401 Unauthorized {}\nno"},
      {"403 with an envelope", FakeReply::json(R"({"error":{"message":"m"}})", 403),
       "HTTP 403 Forbidden {}\n{\"error\":{\"message\":\"m\"}}"},
      {"no entries", FakeReply::json(R"({"balance_infos":[]})"), "DeepSeek 余额响应缺少 balance_infos"},
      {"no list", FakeReply::json("{}"), "DeepSeek 余额响应缺少 balance_infos"},
      {"empty balance", FakeReply::json(R"({"balance_infos":[{"currency":"CNY","total_balance":"  "}]})"),
       "解析 DeepSeek total_balance 失败: cannot parse float from empty string"},
      {"decimal comma", FakeReply::json(R"({"balance_infos":[{"currency":"CNY","total_balance":"1,5"}]})"),
       "解析 DeepSeek total_balance 失败: invalid float literal"},
      {"infinity is no balance", FakeReply::json(R"({"balance_infos":[{"currency":"CNY","total_balance":"inf"}]})"),
       "解析 DeepSeek total_balance 失败: invalid float literal"},
  };
  for (const auto& c : cases) {
    FakeDeepSeek site;
    site.api.route("GET", "/user/balance", c.reply);
    const auto result = fetch_deepseek_info(site.context(clock), deepseek_station("manual", "sk-1"));
    ASSERT_FALSE(result) << c.name;
    // The address belongs to the server created in this round, so the placeholder can't be filled
    // in the table.
    EXPECT_EQ(net::failure_text(result.error()), text::fill(c.message, {site.api.url("/user/balance")})) << c.name;
  }
}

TEST_F(DeepSeekBalanceTest, ApiKeyBodyThatIsNoJsonShowsAPreview) {
  // 250 characters exceed the preview limit, so the last 50 must be gone from the message.
  fake.api.route("GET", "/user/balance", FakeReply::text(200, std::string(250, 'y')));
  const auto result = fetch_deepseek_info(ctx, deepseek_station("manual", "sk-1"));
  ASSERT_FALSE(result);
  // Checks the start and the end and leaves the JSON parser's own wording between them open.
  EXPECT_TRUE(net::failure_text(result.error()).starts_with("解析 DeepSeek 余额失败: ")) << result.error();
  EXPECT_TRUE(net::failure_text(result.error()).ends_with("\n响应前200字符: " + std::string(200, 'y')))
      << result.error();
}

// The month's usage as the platform reports it for 2024-03.
std::string amount_reply() {
  // The totals give 150 tokens for deepseek-chat, 400 + 100 = 500 for deepseek-reasoner and 10 for
  // unpriced: 660 tokens and 3 + 2 = 5 requests. For the day, the input is 7 + 1 = 8 and the
  // output 2. Here biz_data is an object.
  return R"({"data":{"biz_data":{"total":[
      {"model":"deepseek-chat","usage":[{"type":"PROMPT_TOKEN","amount":"100"},{"type":"RESPONSE_TOKEN","amount":"50"},
        {"type":"REQUEST","amount":"3"}]},
      {"model":"deepseek-reasoner","usage":[{"type":"PROMPT_CACHE_HIT_TOKEN","amount":"400"},
        {"type":"PROMPT_CACHE_MISS_TOKEN","amount":"100"},{"type":"REQUEST","amount":"2"}]},
      {"model":"unpriced","usage":[{"type":"RESPONSE_TOKEN","amount":"10"}]}],
    "days":[{"date":"2024-03-07","data":[{"usage":[{"type":"PROMPT_TOKEN","amount":"7"},
      {"type":"PROMPT_CACHE_HIT_TOKEN","amount":"1"},{"type":"RESPONSE_TOKEN","amount":"2"},
      {"type":"REQUEST","amount":"1"}]}]}]}}})";
}

// Here biz_data is a list holding one object, a second shape the reader must accept. The month
// costs 0.9 + 0.2 = 1.1; the REQUEST amount of 99 is a count and must stay out of the sum.
std::string cost_reply() {
  return R"({"data":{"biz_data":[{"total":[
      {"model":"deepseek-chat","usage":[{"type":"PROMPT_TOKEN","amount":"0.9"},{"type":"REQUEST","amount":"99"}]},
      {"model":"deepseek-reasoner","usage":[{"type":"RESPONSE_TOKEN","amount":"0.2"}]}],
    "days":[{"date":"2024-03-07","data":[{"usage":[{"type":"PROMPT_TOKEN","amount":"0.05"}]}]}]}]}})";
}

// Wallet balances are added without regard to currency: 10, then 0 for the unreadable "abc", then
// 2.5 from the bonus wallet make 12.5. The monthly figures differ from the usage replies on
// purpose, so a test can tell which source was used.
constexpr const char* kSummary =
    R"({"normal_wallets":[{"currency":"USD","balance":"10"},{"currency":"CNY","balance":"abc"}],
    "bonus_wallets":[{"currency":"CNY","balance":"2.5"}],"monthly_costs":[{"currency":"USD","amount":"0.7"}],
    "monthly_token_usage":"5000","monthly_usage":"6000"})";

// Runs the full platform path with three good replies and follows their figures into one snapshot.
TEST_F(DeepSeekBalanceTest, PlatformModeMergesSummaryAmountAndCost) {
  fake.platform.route("GET", std::string(kSummaryPath), FakeReply::json(testing::deepseek_summary_reply(kSummary)));
  fake.platform.route("GET", "/api/v0/usage/amount", FakeReply::json(amount_reply()));
  fake.platform.route("GET", "/api/v0/usage/cost", FakeReply::json(cost_reply()));
  // The token comes with blanks, quotes and a prefix; the header checks below expect it cleaned,
  // with a single prefix.
  const auto s = fetch_deepseek_info(ctx, deepseek_station("login", " 'Bearer plat-token' "));
  ASSERT_TRUE(s) << s.error();

  // USD is the currency of the first wallet; the CNY preference of the API key path doesn't apply
  // here.
  EXPECT_EQ(s->currency, "USD");
  EXPECT_EQ(s->currentBalance, 12.5);
  // 0.9 + 0.2 need not be the exact double 1.1, hence the comparison with tolerance.
  EXPECT_DOUBLE_EQ(s->historicalConsumption, 1.1); // the cost reply's month replaces monthly_costs
  EXPECT_DOUBLE_EQ(s->totalQuota, 1.1);
  // The amount reply's sum of 660 takes precedence over the summary's monthly_token_usage of 5000.
  EXPECT_EQ(s->totalTokens, 660);
  EXPECT_EQ(s->requestCount, 5);
  EXPECT_EQ(s->todayInputTokens, 8);
  EXPECT_EQ(s->todayTokens, 10);
  EXPECT_EQ(s->todayOutputTokens, 2);
  EXPECT_EQ(s->todayRequestCount, 1);
  EXPECT_DOUBLE_EQ(s->todayCost, 0.05);
  EXPECT_DOUBLE_EQ(s->todayActualCost, 0.05);
  EXPECT_EQ(s->username, "Ada");
  EXPECT_EQ(s->quotaPerUnit, 1.0);

  // Rows by cost, largest first; a model without a cost keeps its token figures.
  ASSERT_EQ(s->models.size(), 3u);
  EXPECT_EQ(s->statsCount, 3u);
  EXPECT_EQ(s->models[0].modelName, "deepseek-chat");
  EXPECT_DOUBLE_EQ(s->models[0].quotaUsd, 0.9);
  // The ratio is cost per token: 0.9 over 100 + 50 tokens, or 0.006.
  EXPECT_DOUBLE_EQ(s->models[0].ratio, 0.9 / 150);
  EXPECT_EQ(s->models[0].count, 3);
  EXPECT_EQ(s->models[1].modelName, "deepseek-reasoner");
  EXPECT_DOUBLE_EQ(s->models[1].quota, 0.2);
  EXPECT_EQ(s->models[2].modelName, "unpriced");
  // Without a cost, quota holds the token count instead of money, while quotaUsd stays 0. Code
  // that reads quota must allow for both meanings.
  EXPECT_EQ(s->models[2].quota, 10);
  EXPECT_EQ(s->models[2].quotaUsd, 0);

  const auto requests = fake.platform.requests();
  ASSERT_EQ(requests.size(), 3u);
  // The summary goes first, then amount, then cost, and the month is written without a leading
  // zero.
  EXPECT_EQ(requests[1].target, "/api/v0/usage/amount?month=3&year=2024");
  EXPECT_EQ(requests[2].target, "/api/v0/usage/cost?month=3&year=2024");
  const std::string o = fake.platform.origin();
  for (const auto& r : requests) {
    EXPECT_EQ(r.header("authorization").value_or(""), "Bearer plat-token") << r.target;
    EXPECT_EQ(r.header("origin").value_or(""), o) << r.target;
    // Origin and referer follow the platform's own address, so they are compared with the fake's
    // origin and not with a fixed host.
    EXPECT_EQ(r.header("referer").value_or(""), o + "/usage") << r.target;
    EXPECT_EQ(r.header("x-app-version").value_or(""), "1.0.0") << r.target;
    EXPECT_EQ(r.header("accept").value_or(""), "application/json") << r.target;
  }
  EXPECT_TRUE(fake.api.requests().empty());
}

TEST_F(DeepSeekBalanceTest, PlatformModeKeepsTokenOrderWithoutCosts) {
  fake.platform.route("GET", std::string(kSummaryPath), FakeReply::json(testing::deepseek_summary_reply(kSummary)));
  fake.platform.route("GET", "/api/v0/usage/amount", FakeReply::json(amount_reply()));
  // An empty cost list is a valid reply that prices nothing, unlike the failed cost request tested
  // further down.
  fake.platform.route("GET", "/api/v0/usage/cost", FakeReply::json(R"({"data":{"biz_data":{"total":[]}}})"));
  const auto s = fetch_deepseek_info(ctx, deepseek_station("login", "plat-token"));
  ASSERT_TRUE(s) << s.error();
  ASSERT_EQ(s->models.size(), 3u);
  // With no costs to sort by, the model with 500 tokens precedes the one with 150, although the
  // amount reply lists them the other way round.
  EXPECT_EQ(s->models[0].modelName, "deepseek-reasoner");
  EXPECT_EQ(s->models[1].modelName, "deepseek-chat");
  EXPECT_DOUBLE_EQ(s->historicalConsumption, 0.7) << "a month cost of 0 leaves monthly_costs";
  EXPECT_EQ(s->todayCost, 0);
}

// The usage requests are optional: when they fail, the fetch still succeeds with the summary's
// figures.
TEST_F(DeepSeekBalanceTest, PlatformModeSurvivesFailedUsageRequests) {
  struct Case {
    const char* name;
    std::string summary;
    double tokens;
  };
  // The token total falls back in steps: monthly_token_usage, then monthly_usage if the first
  // reads 0, then 0. Text such as "x" or "nan" and the negative "-1" count as 0, while blanks
  // around 6000 are ignored.
  const Case cases[] = {
      {"monthly_token_usage", kSummary, 5000},
      {"monthly_usage when the token usage reads 0", R"({"monthly_token_usage":"x","monthly_usage":" 6000 "})", 6000},
      {"neither", R"({"monthly_token_usage":"-1","monthly_usage":"nan"})", 0},
  };
  for (const auto& c : cases) {
    FakeDeepSeek site;
    site.platform.route("GET", std::string(kSummaryPath), FakeReply::json(testing::deepseek_summary_reply(c.summary)));
    // The body is valid usage data under status 500, so the zero counts below prove that the
    // status is checked before the body is used. The cost route fails the other way, with status
    // 200 and a body that isn't JSON.
    site.platform.route("GET", "/api/v0/usage/amount", FakeReply::json(amount_reply(), 500));
    site.platform.route("GET", "/api/v0/usage/cost", FakeReply::text(200, "<html>"));
    const auto s = fetch_deepseek_info(site.context(clock), deepseek_station("login", "plat-token"));
    ASSERT_TRUE(s) << c.name << ": " << s.error();
    EXPECT_EQ(s->totalTokens, c.tokens) << c.name;
    EXPECT_EQ(s->requestCount, 0) << c.name;
    EXPECT_EQ(s->todayTokens, 0) << c.name;
    EXPECT_TRUE(s->models.empty()) << c.name;
    EXPECT_EQ(s->statsCount, 0u) << c.name;
  }
}

// Only the summary has a route here, and its content is empty, so the defaults come from the code:
// CNY and zero amounts.
TEST_F(DeepSeekBalanceTest, PlatformModeWithoutWalletsIsCnyAndZero) {
  fake.platform.route("GET", std::string(kSummaryPath), FakeReply::json(testing::deepseek_summary_reply("{}")));
  const auto s = fetch_deepseek_info(ctx, deepseek_station("login", "plat-token"));
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->currency, "CNY");
  EXPECT_EQ(s->currentBalance, 0);
  EXPECT_EQ(s->historicalConsumption, 0);
}

TEST_F(DeepSeekBalanceTest, PlatformModeAsksForTheMonthOfUtcPlusEight) {
  struct Case {
    std::int64_t now;
    const char* query;
  };
  // 17:00 UTC is 01:00 of the next day in UTC+8, which moves the first row into April and the
  // second into the next year. The third is 23:00 on 31 March there and must stay in March.
  const Case cases[] = {
      {1711904400, "?month=4&year=2024"}, // 2024-03-31T17:00:00Z
      {1735664400, "?month=1&year=2025"}, // 2024-12-31T17:00:00Z
      {1711897200, "?month=3&year=2024"}, // 2024-03-31T15:00:00Z
  };
  for (const auto& c : cases) {
    FakeDeepSeek site;
    site.platform.route("GET", std::string(kSummaryPath), FakeReply::json(testing::deepseek_summary_reply("{}")));
    const auto at = testing::FixedClock::at_unix_secs(c.now);
    ASSERT_TRUE(fetch_deepseek_info(site.context(at), deepseek_station("login", "plat-token")));
    const auto requests = site.platform.requests();
    // Both usage requests are sent although neither has a route, which is what makes their query
    // strings available here.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, std::string("/api/v0/usage/amount") + c.query);
    EXPECT_EQ(requests[2].target, std::string("/api/v0/usage/cost") + c.query);
  }
}

// The summary is required: unlike a failed usage request, its failure is the result of the whole
// fetch.
TEST_F(DeepSeekBalanceTest, PlatformSummaryFailureEndsTheFetch) {
  // The HTTP status and the outer code both report success; the refusal shows just in the inner
  // biz_code, so that has to be checked as well.
  fake.platform.route("GET", std::string(kSummaryPath),
                      FakeReply::json(R"({"code":0,"data":{"biz_code":40003,"biz_msg":"Authorization Failed"}})"));
  const auto result = fetch_deepseek_info(ctx, deepseek_station("login", "plat-token"));
  ASSERT_FALSE(result);
  // The site's own words stand between the Unicode isolate marks U+2068 and U+2069, which keep
  // right-to-left text in them from reordering the rest of the message.
  EXPECT_EQ(net::failure_text(result.error()), "站点拒绝了请求：\u2068Authorization Failed\u2069");
  EXPECT_EQ(fake.platform.requests().size(), 1u) << "no usage request after a failed summary";
}

} // namespace
} // namespace quorvella::providers
