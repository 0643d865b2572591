/*
 * Drives login_deepseek against fake platform and chat sites and checks both the outcome and the
 * requests that the sites recorded. The login posts to the platform endpoints in order, and a
 * usable token there ends it at once. Otherwise the chat site is asked, and its token must pass
 * the platform's summary request before it is returned. Each test routes its replies before it
 * calls the login and reads the recorded requests afterwards. Table tests build new fakes for each
 * row, so that requests from one row aren't counted in the next.
 */
#include "core/providers/deepseek_login.h"
#include "core/text/fill.h"
#include "support//fake_deepseek.h"
#include "support/failure_text.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvella::providers {
namespace {

using testing::FakeDeepSeek;
using testing::FakeReply;
using testing::RecordedRequest;

constexpr std::string_view kSummaryPath = "/api/v0/users/get_user_summary";
constexpr std::string_view kChatLogin = "/api/v0/users/login";
// The order matters: tests index this list to give the first, second or third endpoint its reply,
// and compare the posted paths with the front part of it.
const std::vector<std::string> kPlatformEndpoints = {"/auth-api/v0/users", "/auth-api/v0/users/login",
                                                     "/api/v0/users/login"};

// Keeps only the POSTs, in recorded order, so that the sign-in page and summary GETs don't disturb
// a comparison with kPlatformEndpoints.
std::vector<std::string> posted_paths(const testing::FakeStation& site) {
  std::vector<std::string> paths;
  for (const auto& r : site.requests()) {
    if (r.method == "POST")
      paths.push_back(r.path);
  }
  return paths;
}

// The values of the named headers, in the order in which they arrived; names the client adds are left out.
std::vector<std::pair<std::string, std::string>> our_headers(const RecordedRequest& r,
                                                             const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, value] : r.headers) {
    std::string lower;
    // Header names are compared without regard to case, so the entries of names must already be in
    // lower case or they never match. The cast is needed because tolower is undefined for negative
    // char values.
    for (char c : name)
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A header that arrives twice gives two pairs, so a duplicate makes the comparison with an
    // expected list fail.
    for (const auto& n : names) {
      if (n == lower)
        out.emplace_back(lower, value);
    }
  }
  return out;
}

// Gives each test one fixed clock and one set of fake sites. Table tests take only the clock from
// here and make their own sites for each row.
class DeepSeekLoginTest : public ::testing::Test {
protected:
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(1709827199);
  FakeDeepSeek fake;
  // Built from fake and clock. Members are initialised in the order of their declaration, so both
  // must stay above this one.
  ProviderContext ctx = fake.context(clock);
};

// Platform replies fall into three groups. A refusal or an unusable page moves on to the next
// endpoint, an accepted envelope that lacks data, biz_data or user ends the platform stage, and a
// token ends the whole login.
TEST_F(DeepSeekLoginTest, PlatformEndpointsAreTriedUntilOneAnswers) {
  const std::string ok = testing::deepseek_login_reply("platform-token-1", "Ada");
  struct Case {
    const char* name;
    std::vector<FakeReply> replies; // for the three endpoints in order
    std::size_t posts;              // endpoints posted to
    std::optional<std::string> platform_token;
  };
  const auto j = [](std::string body, int status = 200) { return FakeReply::json(std::move(body), status); };
  // A missing code counts as 0: "{}" gets past the code check and then stops for want of data, so
  // one post is made and the chat token is returned although the second endpoint would have
  // answered. The second row sends a good login body under 500, 404 and 403 to show that the
  // status is judged before the body.
  const Case cases[] = {
      {"404 goes on to the next endpoint", {j("{}", 404), j(ok)}, 2, "platform-token-1"},
      {"every status refused: chat", {j(ok, 500), j(ok, 404), j(ok, 403)}, 3, std::nullopt},
      {"code not 0 goes on", {j(R"({"code":40003,"msg":"bad"})"), j(ok)}, 2, "platform-token-1"},
      {"code 0 without data stops the stage", {j("{}"), j(ok)}, 1, std::nullopt},
      {"biz_code not 0 goes on", {j(R"({"data":{"biz_code":1}})"), j(ok)}, 2, "platform-token-1"},
      {"biz_data missing stops", {j(R"({"data":{"biz_code":0}})"), j(ok)}, 1, std::nullopt},
      {"inner code not 0 goes on", {j(R"({"data":{"biz_data":{"code":2}}})"), j(ok)}, 2, "platform-token-1"},
      {"user missing stops", {j(R"({"data":{"biz_data":{"code":0}}})"), j(ok)}, 1, std::nullopt},
      {"blank token: the reply is searched",
       {j(R"({"data":{"token":"searched-token","biz_data":{"user":{"token":"  ","id_profile":{"name":"Bo"}}}}})")},
       1,
       "searched-token"},
      {"blank token and nothing found goes on",
       {j(R"({"data":{"biz_data":{"user":{"token":""}}}})"), j(ok)},
       2,
       "platform-token-1"},
      {"an HTML page goes on",
       {FakeReply::text(200, "<html>sign in</html>", "text/html"), j(ok)},
       2,
       "platform-token-1"},
      {"another shape is searched", {j(R"({"code":"0","result":[{"token":"other-shape-tk"}]})")}, 1, "other-shape-tk"},
      {"token as received, blanks kept", {j(testing::deepseek_login_reply(" spaced-token ", ""))}, 1, " spaced-token "},
  };
  for (const auto& c : cases) {
    FakeDeepSeek site;
    // Chat login and summary are ready to succeed in every row, so a platform stage that gives no
    // token still ends in a successful login, with the chat token.
    site.chat.route("POST", std::string(kChatLogin), j(testing::deepseek_login_reply("chat-token-123")));
    site.platform.route("GET", std::string(kSummaryPath), j(testing::deepseek_summary_reply()));
    // A row may give at most three replies, one for each endpoint. Rows with a single reply expect
    // the first endpoint to settle the matter.
    for (std::size_t i = 0; i < c.replies.size(); ++i)
      site.platform.route("POST", kPlatformEndpoints[i], c.replies[i]);
    const auto context = site.context(clock);

    const auto result = login_deepseek(context, "a@b.c", "pw");
    ASSERT_TRUE(result) << c.name << ": " << result.error();
    // With posts = 2 this is the first two paths; an endpoint that is skipped, repeated or taken
    // out of order fails the comparison too.
    const std::vector<std::string> want(kPlatformEndpoints.begin(), kPlatformEndpoints.begin() + c.posts);
    EXPECT_EQ(posted_paths(site.platform), want) << c.name;
    const bool chat_ran = !c.platform_token;
    EXPECT_EQ(result->token, chat_ran ? "chat-token-123" : *c.platform_token) << c.name;
    // The two chat requests are the sign-in page and the login post. Zero shows that a platform
    // token keeps the chat site out of it altogether.
    EXPECT_EQ(site.chat.requests().size(), chat_ran ? 2u : 0u) << c.name;
    // A platform token needs no check; a chat token always goes through the summary.
    EXPECT_EQ(site.platform.requests_to(kSummaryPath).size(), chat_ran ? 1u : 0u) << c.name;
  }
}

// The display name is checked on both ways to a token: read from the user object, and found by the
// search because the user's token is blank. Blanks round the profile name are trimmed in both, "
// Ada " to "Ada".
TEST_F(DeepSeekLoginTest, PlatformTokenComesWithTheUsersDisplayName) {
  fake.platform.route("POST", kPlatformEndpoints[0],
                      FakeReply::json(testing::deepseek_login_reply("tok-abc", " Ada ")));
  const auto result = login_deepseek(ctx, "a@b.c", "pw");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->display_name, "Ada");

  FakeDeepSeek site;
  site.platform.route("POST", kPlatformEndpoints[0],
                      FakeReply::json(R"({"data":{"token":"data-token-1","biz_data":{"user":{"token":"",)"
                                      R"("id_profile":{"name":" Bo "}}}}})"));
  const auto searched = login_deepseek(site.context(clock), "a@b.c", "pw");
  ASSERT_TRUE(searched);
  EXPECT_EQ(searched->token, "data-token-1");
  EXPECT_EQ(searched->display_name, "Bo");
}

// A connection that drops before the reply ends the platform stage, where a refusal would go on to
// the next endpoint. The login still turns to the chat site afterwards.
TEST_F(DeepSeekLoginTest, TransportFailureEndsThePlatformStage) {
  FakeReply dropped = FakeReply::json("{}");
  dropped.drop = FakeReply::Drop::before_reply;
  fake.platform.route("POST", kPlatformEndpoints[0], std::move(dropped));
  // A good login waits at the second endpoint, so a wrong step to it would turn the expected
  // failure into a success.
  fake.platform.route("POST", kPlatformEndpoints[1], FakeReply::json(testing::deepseek_login_reply("never-sent-1")));
  // Chat has to fail as well, since otherwise the login would succeed and leave no error to
  // examine.
  fake.chat.route("POST", std::string(kChatLogin), FakeReply::json("{}", 500));

  const auto result = login_deepseek(ctx, "a@b.c", "pw");
  ASSERT_FALSE(result);
  // The client may send again on a fresh connection when a reused one dies, but never to the next endpoint.
  for (const auto& path : posted_paths(fake.platform))
    EXPECT_EQ(path, kPlatformEndpoints[0]);
  // Only the chat outcome reaches the caller.
  EXPECT_EQ(net::failure_text(result.error()),
            "登录失败 HTTP 500 Internal Server Error " + fake.chat.url(kChatLogin) + "\n{}");
}

// Both sign-in pages fail, yet each stage still sends its posts. The three 404 replies to the
// platform posts are what carries the login on to the chat site.
TEST_F(DeepSeekLoginTest, ASignInPageThatFailsDoesNotStopItsStage) {
  fake.platform.route("GET", "/sign_in", FakeReply::text(500, "down"));
  fake.chat.route("GET", "/sign_in", FakeReply::text(404, "gone"));
  fake.platform.route("POST", kPlatformEndpoints[0], FakeReply::json("{}", 404));
  fake.platform.route("POST", kPlatformEndpoints[1], FakeReply::json("{}", 404));
  fake.platform.route("POST", kPlatformEndpoints[2], FakeReply::json("{}", 404));
  fake.chat.route("POST", std::string(kChatLogin), FakeReply::json(testing::deepseek_login_reply("chat-token-123")));
  fake.platform.route("GET", std::string(kSummaryPath), FakeReply::json(testing::deepseek_summary_reply()));
  const auto result = login_deepseek(ctx, "a@b.c", "pw");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(posted_paths(fake.platform).size(), 3u);
  EXPECT_EQ(result->token, "chat-token-123");
}

// Whole header lists are compared, so an added, lost or reordered header fails just as a wrong
// value does. The platform posts all get 404 so that a single login produces every kind of
// request: pages, platform posts, chat post and summary check.
TEST_F(DeepSeekLoginTest, PostsCarryTheirHeadersBodyAndOwnCookies) {
  for (const auto& path : kPlatformEndpoints)
    fake.platform.route("POST", path, FakeReply::json("{}", 404));
  fake.chat.route("POST", std::string(kChatLogin), FakeReply::json(testing::deepseek_login_reply("chat-token-123")));
  fake.platform.route("GET", std::string(kSummaryPath), FakeReply::json(testing::deepseek_summary_reply()));
  // The e-mail is expected trimmed, while the password keeps its blanks, since they are part of
  // it. Its quote checks that the JSON body escapes it.
  ASSERT_TRUE(login_deepseek(ctx, " user@example.com ", "  p\"w  "));

  const std::string ua =
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/148.0.0.0 "
      "Safari/537.36";
  const std::vector<std::string> page_names = {"accept", "accept-language", "cache-control", "pragma", "user-agent"};
  const std::vector<std::pair<std::string, std::string>> page_headers = {
      {"accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
      {"accept-language", "zh-CN,zh;q=0.9"},
      {"cache-control", "no-store"},
      {"pragma", "no-cache"},
      {"user-agent", ua}};
  // Names more headers than a platform post should carry. If x-client-locale or authorization
  // turned up there, our_headers would return it and the comparison would fail; a header whose
  // name isn't listed here goes unnoticed.
  const std::vector<std::string> post_names = {"accept",           "content-type",    "origin",
                                               "referer",          "x-client-locale", "x-client-platform",
                                               "x-client-version", "x-app-version",   "x-client-timezone-offset",
                                               "user-agent",       "accept-language", "cache-control",
                                               "pragma",           "authorization"};

  const auto platform = fake.platform.requests();
  // This has to be an ASSERT, as indexes 0 to 4 are read below and would run past the end of a
  // shorter list.
  ASSERT_EQ(platform.size(), 5u); // page, three posts, summary
  EXPECT_EQ(platform[0].target, "/sign_in");
  EXPECT_EQ(our_headers(platform[0], page_names), page_headers);
  const std::string o = fake.platform.origin();
  const std::vector<std::pair<std::string, std::string>> platform_post = {
      {"accept", "*/*"},           {"content-type", "application/json"}, {"origin", o},
      {"referer", o + "/sign_in"}, {"x-app-version", "1.0.0"},           {"user-agent", ua}};

  std::string device_id;
  for (int i = 1; i <= 3; ++i) {
    const auto& post = platform[i];
    EXPECT_EQ(our_headers(post, post_names), platform_post) << post.path;
    EXPECT_EQ(post.header("cookie").value_or(""), "platform_session=p-cookie") << post.path;
    const std::string prefix = R"({"area_code":"","device_id":")";
    ASSERT_TRUE(post.body.starts_with(prefix)) << post.body;
    // The device id isn't known beforehand, so 44 characters are cut out of the body and put into
    // the expected text. Everything round them must match exactly, the order of the keys included,
    // and an id of another length breaks the match.
    const std::string id = post.body.substr(prefix.size(), 44);
    EXPECT_EQ(post.body, prefix + id + R"(","email":"user@example.com","mobile":"","os":"web","password":"  p\"w  "})");
    // The first post supplies the reference against which posts 2 and 3 are compared.
    if (i == 1)
      device_id = id;
    EXPECT_EQ(id, device_id) << "one device id for the platform stage";
  }

  const auto chat = fake.chat.requests();
  // Indexes 0 and 1 are used below: the sign-in page comes first, then the login post.
  ASSERT_EQ(chat.size(), 2u);
  EXPECT_EQ(our_headers(chat[0], page_names), page_headers);
  EXPECT_FALSE(chat[0].has_header("cookie")) << "the platform's cookies stay with the platform";
  const std::string c = fake.chat.origin();
  // Unlike a platform post, the chat post carries the x-client headers and another app version.
  // The timezone offset is in seconds: 8 * 3600 = 28800 for UTC+8.
  const std::vector<std::pair<std::string, std::string>> chat_post = {{"accept", "*/*"},
                                                                      {"content-type", "application/json"},
                                                                      {"origin", c},
                                                                      {"referer", c + "/sign_in"},
                                                                      {"x-client-locale", "zh_CN"},
                                                                      {"x-client-platform", "web"},
                                                                      {"x-client-version", "2.0.0"},
                                                                      {"x-app-version", "2.0.0"},
                                                                      {"x-client-timezone-offset", "28800"},
                                                                      {"user-agent", ua}};
  EXPECT_EQ(our_headers(chat[1], post_names), chat_post);
  EXPECT_EQ(chat[1].header("cookie").value_or(""), "chat_session=c-cookie");
  EXPECT_EQ(chat[1].body.find(device_id), std::string::npos) << "the chat stage makes a device id of its own";
  EXPECT_NE(chat[1].body.find(R"("email":"user@example.com")"), std::string::npos);

  // The summary check carries the chat token and none of the stages' cookies.
  EXPECT_EQ(platform[4].header("authorization").value_or(""), "Bearer chat-token-123");
  EXPECT_FALSE(platform[4].has_header("cookie"));
}

// "+852 - 9123 4567" is split into the area code "+852" and the number "9123 4567". The dash and
// the blanks round it go, while the blank inside the number stays. The email field is then empty,
// just as area_code and mobile are for an e-mail account.
TEST_F(DeepSeekLoginTest, PhoneAccountsPostAreaCodeAndNumber) {
  fake.platform.route("POST", kPlatformEndpoints[0], FakeReply::json(testing::deepseek_login_reply("tok-12345678")));
  ASSERT_TRUE(login_deepseek(ctx, "+852 - 9123 4567", "pw"));
  const auto posts = fake.platform.requests_to(kPlatformEndpoints[0]);
  ASSERT_EQ(posts.size(), 1u);
  const auto& body = posts[0].body;
  // Start and end of the body are checked separately because the device id, unknown to the test,
  // lies between them.
  EXPECT_TRUE(body.starts_with(R"({"area_code":"+852","device_id":")")) << body;
  EXPECT_TRUE(body.ends_with(R"(","email":"","mobile":"9123 4567","os":"web","password":"pw"})")) << body;
}

// Takes the checks on a chat reply from the outside in: status, JSON, code, data, biz_code,
// biz_data, inner code, user, token. The first one that fails decides the message. There is no
// further endpoint to try after chat, so each of these failures reaches the caller.
TEST_F(DeepSeekLoginTest, ChatRepliesFailWithTheirMessages) {
  const std::string kRefusedWithoutWords = "登录被站点拒绝，请检查账号密码，或改用手动凭证";
  const std::string long_text(300, 'x');
  struct Case {
    const char* name;
    FakeReply reply;
    // "{}" stands for the chat login URL, known only once the row's fake site exists. An empty
    // text marks the row that is checked by its start and end, because the parser's own wording
    // lies between them.
    std::string message;
  };
  // A message from the site is trimmed and set between U+2068 and U+2069, the Unicode isolates
  // that keep its writing direction from affecting the words round it. A blank or absent message
  // gives the general refusal text instead, without isolates.
  const Case cases[] = {
      {"status", FakeReply::text(500, "oops"), "登录失败 HTTP 500 Internal Server Error {}\noops"},
      {"not JSON, preview cut at 200", FakeReply::text(200, long_text), ""},
      {"code with message", FakeReply::json(R"({"code":1,"msg":" 密码错误 "})"),
       "登录被站点拒绝：\u2068密码错误\u2069。请检查账号密码，或改用手动凭证"},
      {"code with blank message", FakeReply::json(R"({"code":1,"msg":" "})"), kRefusedWithoutWords},
      {"no data", FakeReply::json(R"({"code":0})"), "DeepSeek 登录失败：响应缺少 data"},
      {"biz_code with blank message", FakeReply::json(R"({"data":{"biz_code":3,"biz_msg":"\t"}})"),
       kRefusedWithoutWords},
      {"biz_code with message", FakeReply::json(R"({"data":{"biz_code":3,"biz_msg":" 账号不存在 "}})"),
       "登录被站点拒绝：\u2068账号不存在\u2069。请检查账号密码，或改用手动凭证"},
      {"no biz_data", FakeReply::json(R"({"data":{"biz_code":0}})"), "DeepSeek 登录失败：响应缺少 biz_data"},
      {"inner code", FakeReply::json(R"({"data":{"biz_data":{"code":5,"msg":"锁定"}}})"),
       "登录被站点拒绝：\u2068锁定\u2069。请检查账号密码，或改用手动凭证"},
      {"inner code blank", FakeReply::json(R"({"data":{"biz_data":{"code":5}}})"), kRefusedWithoutWords},
      {"no user", FakeReply::json(R"({"data":{"biz_data":{"code":0}}})"), "DeepSeek 登录失败：响应缺少 user"},
      {"blank token", FakeReply::json(testing::deepseek_login_reply("   ")), "DeepSeek 登录失败：未返回 token"},
  };
  for (const auto& c : cases) {
    FakeDeepSeek site;
    // Only the chat post gets a reply from the test, so the platform stage finds no token and the
    // outcome depends on the chat reply.
    site.chat.route("POST", std::string(kChatLogin), c.reply);
    const auto context = site.context(clock);
    const auto result = login_deepseek(context, "a@b.c", "pw");
    ASSERT_FALSE(result) << c.name;
    // The reply has 300 characters and the message must end with exactly 200 of them. The label is
    // part of the compared ending, so a 201st x would fail as well.
    if (c.message.empty()) {
      EXPECT_TRUE(net::failure_text(result.error()).starts_with("解析 DeepSeek 登录响应失败: ")) << result.error();
      EXPECT_TRUE(net::failure_text(result.error()).ends_with("\n响应前200字符: " + std::string(200, 'x')))
          << result.error();
    } else {
      EXPECT_EQ(net::failure_text(result.error()), text::fill(c.message, {site.chat.url(kChatLogin)})) << c.name;
    }
    // Without a chat token there is nothing to check, so the summary must not be requested.
    EXPECT_TRUE(site.platform.requests_to(kSummaryPath).empty()) << c.name;
  }
}

// A reply that breaks off is quoted in the message, which is shown and stored: its token is not.
TEST_F(DeepSeekLoginTest, ChatParseFailureHidesTheToken) {
  // The text breaks off right after the token, so parsing fails while the token lies within the
  // first 200 characters that such a message quotes.
  fake.chat.route("POST", std::string(kChatLogin),
                  FakeReply::json(R"({"code":0,"data":{"biz_data":{"user":{"token":"chat-secret-token-1")"));
  const auto result = login_deepseek(ctx, "a@b.c", "pw");
  ASSERT_FALSE(result);
  EXPECT_TRUE(net::failure_text(result.error()).starts_with("解析 DeepSeek 登录响应失败: ")) << result.error();
  EXPECT_EQ(net::failure_text(result.error()).find("chat-secret-token-1"), std::string::npos) << result.error();
}

// A chat token is returned only after the summary request made with it succeeds. When the platform
// refuses in its envelope, whatever the words, the caller gets one notice that names both hosts;
// an unreadable reply or an HTTP error keeps its own message.
TEST_F(DeepSeekLoginTest, ChatTokenMustPassThePlatformSummary) {
  struct Case {
    const char* name;
    FakeReply summary;
    // An empty text asks for the notice and "503" for the status message. Both are put together in
    // the loop, because they contain addresses of the row's fake sites; other texts are compared
    // as they stand.
    std::optional<std::string> message; // none: the chat token is returned
  };
  const std::string notice_tail = "。\n请使用 DeepSeek 平台账号登录（或改用 API Key 模式）。";
  const Case cases[] = {
      {"accepted", FakeReply::json(testing::deepseek_summary_reply()), std::nullopt},
      {"invalid token in the business message",
       FakeReply::json(R"({"code":0,"data":{"biz_code":40003,"biz_msg":"Invalid Token"}})"), ""},
      {"authorization failed in capitals", FakeReply::json(R"({"code":1,"msg":"AUTHORIZATION FAILED"})"), ""},
      // The platform refusing the chat token in any words: a platform sign-in is what it takes.
      {"another refusal of the token", FakeReply::json(R"({"code":0,"data":{"biz_code":9,"biz_msg":"忙"}})"), ""},
      {"a reply it can't read passes on", FakeReply::json(R"({"code":0})"), "DeepSeek 平台响应缺少 data"},
      {"status passes unchanged", FakeReply::text(503, "busy"), "503"},
  };
  for (const auto& c : cases) {
    FakeDeepSeek site;
    site.chat.route("POST", std::string(kChatLogin),
                    FakeReply::json(testing::deepseek_login_reply(" chat-tok-1 ", "Cy")));
    site.platform.route("GET", std::string(kSummaryPath), c.summary);
    const auto context = site.context(clock);
    const auto result = login_deepseek(context, "a@b.c", "pw");
    if (!c.message) {
      ASSERT_TRUE(result) << c.name << ": " << result.error();
      // The token comes back with its blanks, as received, although the summary request strips
      // them for its authorization header.
      EXPECT_EQ(result->token, " chat-tok-1 ");
      EXPECT_EQ(result->display_name, "Cy");
      continue;
    }
    ASSERT_FALSE(result) << c.name;
    if (c.message->empty()) {
      const std::string chat_host = site.chat.origin().substr(7), platform_host = site.platform.origin().substr(7);
      EXPECT_EQ(net::failure_text(result.error()), "DeepSeek 登录成功但平台鉴权失败：\u2068" + chat_host +
                                                       "\u2069 的 token 不能直接用于 \u2068" + platform_host +
                                                       "\u2069" + notice_tail)
          << c.name;
    } else if (*c.message == "503") {
      EXPECT_EQ(net::failure_text(result.error()),
                "HTTP 503 Service Unavailable " + site.platform.url(kSummaryPath) + "\nbusy");
    } else {
      EXPECT_EQ(net::failure_text(result.error()), *c.message) << c.name;
    }
  }
}

// The client never carries a password body or a bearer token to an origin other than the one it was made for, even when
// a DeepSeek site redirects there.
TEST_F(DeepSeekLoginTest, RedirectsNeverCarryCredentialsToAnotherOrigin) {
  // A 307 tells the client to repeat the same method and body at the new address, so it is the
  // redirect that could take the password along. The summary's 302 below does the same test for
  // the bearer token.
  for (const auto& path : kPlatformEndpoints) {
    fake.platform.route("POST", path, FakeReply::redirect(307, fake.api.url("/collect")));
  }
  fake.chat.route("POST", std::string(kChatLogin), FakeReply::json(testing::deepseek_login_reply("chat-token-123")));
  fake.platform.route("GET", std::string(kSummaryPath), FakeReply::redirect(302, fake.api.url("/collect")));
  // The other origin has a good summary ready, so a client that follows the 302 gets an answer
  // there; the rule concerns only what it brings with it.
  fake.api.route("GET", "/collect", FakeReply::json(testing::deepseek_summary_reply()));
  // The result is left aside on purpose, because the test looks at what the sites received and not
  // at how the login ends.
  login_deepseek(ctx, "a@b.c", "secret-pw");

  // A request to the other origin is allowed, and so is none at all; whichever arrives must be
  // without password, authorization and cookie.
  for (const auto& r : fake.api.requests()) {
    EXPECT_EQ(r.body.find("secret-pw"), std::string::npos);
    EXPECT_FALSE(r.has_header("authorization"));
    EXPECT_FALSE(r.has_header("cookie"));
  }
  // A single POST shows that a redirect ends the platform stage, where a 404 would have led to the
  // second endpoint.
  EXPECT_EQ(posted_paths(fake.platform), std::vector<std::string>{kPlatformEndpoints[0]});
}

} // namespace
} // namespace quorvella::providers
