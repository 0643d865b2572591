/*
 * Checks how the platform summary is fetched: how the token is prepared for the authorization
 * header, in which order the reply is judged and which message each failure gives. The tests set
 * up a fake site with one reply on the summary path, call fetch_deepseek_platform_summary and
 * compare the result or the error text. The checks run from HTTP status through JSON, code, data
 * and biz_code to biz_data, so an earlier failure hides a later one.
 */
#include "core/providers/deepseek_summary.h"
#include "core/text/fill.h"
#include "support//fake_deepseek.h"
#include "support/failure_text.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvella::providers {
namespace {

using testing::FakeReply;

constexpr std::string_view kSummaryPath = "/api/v0/users/get_user_summary";

TEST(DeepSeekPlatformSummary, ChecksTheReplyInOrder) {
  struct Case {
    const char* name;
    FakeReply reply;
    std::string message; // "{}" stands for the request URL; empty: success
  };
  // The 401 is reported with its raw body even though the envelope in it is well formed, because
  // the status comes first. In {"code":0,"msg":"ok"} the message is ignored, since only a code
  // other than 0 is a refusal; the reply then fails for want of data.
  const Case cases[] = {
      {"summary", FakeReply::json(testing::deepseek_summary_reply(R"({"monthly_usage":"12"})")), ""},
      {"401 with a well-formed envelope",
       FakeReply::json(R"({"code":0,"data":{"biz_code":1,"biz_msg":"invalid token"}})", 401),
       R"(HTTP 401 Unauthorized {})"
       "\n"
       R"({"code":0,"data":{"biz_code":1,"biz_msg":"invalid token"}})"},
      {"empty object", FakeReply::json("{}"), "DeepSeek 平台响应缺少 data"},
      {"code with blank msg", FakeReply::json(R"({"code":1,"msg":" \t"})"), "站点拒绝了请求"},
      {"code with a message: the platform's refusal in its words",
       FakeReply::json(R"({"code":1,"msg":" Invalid Token "})"), "站点拒绝了请求：\u2068Invalid Token\u2069"},
      {"code 0 with a message passes", FakeReply::json(R"({"code":0,"msg":"ok"})"), "DeepSeek 平台响应缺少 data"},
      {"biz_code with authorization failed in capitals",
       FakeReply::json(R"({"data":{"biz_code":1,"biz_msg":"AUTHORIZATION FAILED"}})"),
       "站点拒绝了请求：\u2068AUTHORIZATION FAILED\u2069"},
      {"biz_code with empty message", FakeReply::json(R"({"data":{"biz_code":1,"biz_msg":""}})"), "站点拒绝了请求"},
      {"biz_code with another message", FakeReply::json(R"({"data":{"biz_code":1,"biz_msg":"余额不足"}})"),
       "站点拒绝了请求：\u2068余额不足\u2069"},
      {"biz_data null", FakeReply::json(R"({"code":0,"data":{"biz_code":0,"biz_data":null}})"),
       "DeepSeek 平台响应缺少 biz_data"},
  };
  const auto clock = testing::FixedClock::at_unix_secs(1709827199);
  for (const auto& c : cases) {
    testing::FakeDeepSeek site;
    site.platform.route("GET", std::string(kSummaryPath), c.reply);
    const auto result = fetch_deepseek_platform_summary(site.context(clock), "tok");
    if (c.message.empty()) {
      ASSERT_TRUE(result) << c.name << ": " << result.error();
      EXPECT_EQ(result->monthly_usage, "12");
      continue;
    }
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(net::failure_text(result.error()), text::fill(c.message, {site.platform.url(kSummaryPath)})) << c.name;
  }
}

TEST(DeepSeekPlatformSummary, PlainTextShowsTheFirst200Characters) {
  testing::FakeDeepSeek site;
  // Of the 250 characters sent, the first 200 are quoted: all 150 a's and 50 of the 100 b's. Two
  // letters show that the cut keeps the front.
  site.platform.route("GET", std::string(kSummaryPath),
                      FakeReply::text(200, std::string(150, 'a') + std::string(100, 'b')));
  const auto clock = testing::FixedClock::at_unix_secs(0);
  const auto result = fetch_deepseek_platform_summary(site.context(clock), "tok");
  ASSERT_FALSE(result);
  EXPECT_TRUE(net::failure_text(result.error()).starts_with("解析 DeepSeek 平台用户汇总失败: ")) << result.error();
  EXPECT_TRUE(
      net::failure_text(result.error()).ends_with("\n响应前200字符: " + std::string(150, 'a') + std::string(50, 'b')))
      << result.error();
}

TEST(DeepSeekPlatformSummary, CleansTheTokenBeforeSendingIt) {
  struct Case {
    const char* name;
    std::string token;
    std::string sent; // empty: nothing is sent
  };
  // Blanks, quotes and backslashes are stripped from the ends and a "Bearer " in front is removed,
  // so the header doesn't carry the word twice. For "Bearer " the trimming leaves "Bearer" without
  // a blank after it, so it is no longer a prefix and is sent as the token.
  const Case cases[] = {
      {"blanks, quotes and a prefix", "  'Bearer tok-1'  ", "Bearer tok-1"},
      {"the prefix word alone is a token", "Bearer ", "Bearer Bearer"},
      {"only blanks, quotes and backslashes", " \\'\" ", ""},
  };
  const auto clock = testing::FixedClock::at_unix_secs(0);
  for (const auto& c : cases) {
    testing::FakeDeepSeek site;
    site.platform.route("GET", std::string(kSummaryPath), FakeReply::json(testing::deepseek_summary_reply()));
    const auto result = fetch_deepseek_platform_summary(site.context(clock), c.token);
    const auto sent = site.platform.requests_to(kSummaryPath);
    // When cleaning leaves nothing, the call must fail before it sends a request.
    if (c.sent.empty()) {
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(net::failure_text(result.error()), "缺少 DeepSeek 登录 Token");
      EXPECT_TRUE(sent.empty()) << c.name;
      continue;
    }
    ASSERT_TRUE(result) << c.name << ": " << result.error();
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].header("authorization").value_or(""), c.sent) << c.name;
  }
}

} // namespace
} // namespace quorvella::providers
