/*
 * Checks how raw error text becomes the short sentence shown to the user, and how a failed fetch
 * becomes a snapshot. The text passes through ordered rules where the first match decides: short
 * single lines as they are, sign-in words, the HTTP status, then words for time-outs, name lookup,
 * connection, certificates and reply format. What no rule catches shows its first line, or a
 * general sentence if that line is too long.
 */
#include "core/net/failure_message.h"
#include "core/refresh/failure_snapshot.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

namespace quorvella::refresh {
namespace {

// The count is in pieces, not bytes: with one character as the piece, n is the number of code
// points, which is what the length limits below are measured in.
std::string repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += piece;
  return out;
}

TEST(UserErrorMessage, FollowsItsRulesInOrder) {
  struct Case {
    std::string name;
    std::string message;
    std::string shown;
  };
  // Shown when the first line exceeds 40 code points, and also for a status that was read but has
  // no sentence of its own, such as 302.
  const std::string general = "获取站点信息失败，请稍后重试";
  const std::string relogin = "登录状态已失效，请重新登录";
  // Many rows end in a line break and a filler, since a text of up to 28 code points on one line
  // would be shown as it is before any later rule. The status must fit 16 bits: 65535 is read and
  // gives the general text, while 65536 is not read, so the words "timed out" decide. A status
  // that was read also settles the matter for 200, despite the word "timeout" after it.
  const Case cases[] = {
      {"empty", "", ""},
      {"blank", " \t\u3000\n ", ""},
      {"short line shown trimmed", "  boom  ", "boom"},
      {"28 CJK code points pass (84 bytes)", repeat("错", 28), repeat("错", 28)},
      {"29 code points go on to the rules", repeat("错", 29), repeat("错", 29)},
      {"28 code points with emoji pass", repeat("😀", 28), repeat("😀", 28)},
      {"40 code points on the first line are shown", repeat("x", 40) + "\nmore", repeat("x", 40)},
      {"41 code points on the first line give the general text", repeat("x", 41) + "\nmore", general},
      {"41 emoji give the general text", repeat("😀", 41), general},
      {"a short text with a line break shows its first line", "bad\r\nthing", "bad"},
      {"the composed message with an unknown error is short enough", "获取站点信息失败，已自动重试2次：未知错误",
       "获取站点信息失败，已自动重试2次：未知错误"},
      {"sign-in words before the status", "HTTP 500 Internal Server Error\nInvalid Token", relogin},
      {"请重新登录", "第一行很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长\n请重新登录", relogin},
      {"HTTP 400", "HTTP 400 Bad Request\nhttps://s.example/api/user/self\n{}", "站点配置有误，请检查后重试"},
      {"HTTP 401", "HTTP 401 Unauthorized\nx", relogin},
      {"HTTP 403", "HTTP 403 Forbidden\nx", relogin},
      {"HTTP 404", "HTTP 404 Not Found\nx", "站点接口不存在，请检查地址"},
      {"HTTP 408", "HTTP 408 Request Timeout\nx", "站点响应超时，请稍后重试"},
      {"HTTP 429", "HTTP 429 Too Many Requests\nx", "请求过于频繁，请稍后重试"},
      {"HTTP 500", "HTTP 500 Internal Server Error\nx", "站点服务异常，请稍后重试"},
      {"HTTP 599", "HTTP 599 x\nx", "站点服务异常，请稍后重试"},
      {"HTTP 200 with timeout words", "HTTP 200 OK\ntimeout", general},
      {"HTTP 302", "HTTP 302 Found\nx", general},
      {"HTTP 600", "HTTP 600 x\nx", general},
      {"leading plus and zeros", "HTTP +0404 x\nx", "站点接口不存在，请检查地址"},
      {"whitespace before the number", "HTTP \t 429\nx", "请求过于频繁，请稍后重试"},
      {"65535 reads", "HTTP 65535\nx", general},
      {"65536 does not read", "HTTP 65536\ntimed out", "站点响应超时，请稍后重试"},
      {"minus sign does not read", "HTTP -500\ntimed out", "站点响应超时，请稍后重试"},
      {"lone plus does not read", "HTTP + 500\ntimed out", "站点响应超时，请稍后重试"},
      {"a dot does not read", "HTTP 1.1 500\ntimed out", "站点响应超时，请稍后重试"},
      {"a word after HTTP falls through", "something failed\nHTTP abc", "something failed"},
      {"lower-case http does not count", "http 500 happened\nx", "http 500 happened"},
      {"deadline", "request failed\ndeadline has elapsed", "站点响应超时，请稍后重试"},
      {"name lookup", "error sending request\nfailed to lookup address information", "域名解析失败，请检查站点地址"},
      {"dns inside a word", "could not reach host\nhttps://dnsbad.example", "域名解析失败，请检查站点地址"},
      {"connection refused", "error sending request\nConnection refused", "连接站点失败，请检查地址或网络"},
      {"tls inside an address", "request failed\nhttps://utlsx.example", "站点证书异常，请检查 HTTPS 配置"},
      {"certificate", "request failed\nCertificate verify failed", "站点证书异常，请检查 HTTPS 配置"},
      {"reply format", "解析 https://s/api 失败: x\n响应前200字符: <html>", "站点返回异常，请稍后重试"},
      {"expected", "reply broken\nexpected value at line 1", "站点返回异常，请稍后重试"},
      {"no rule: the first line", "something odd happened\nmore detail", "something odd happened"},
      {"a refusal quoted inside a longer text is not the error",
       "HTTP 502 Bad Gateway\nDeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key。",
       "站点服务异常，请稍后重试"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(net::user_error_message(c.message), c.shown) << c.name;
}

TEST(BuildFailureSnapshot, CarriesTheUserMessageAndNoFigures) {
  Station station;
  station.id = "s1";
  station.name = "站一";
  station.cookie = "secret";
  auto clock = testing::FixedClock::at_unix_secs(1'800'000'000);
  // Fields not set here keep their defaults, so the comparison of whole snapshots also demands
  // that a failure fills in no balance. The unit and the currency are set even so.
  BalanceSnapshot expected;
  expected.stationId = "s1";
  expected.stationName = "站一";
  expected.quotaPerUnit = 500000.0;
  expected.currency = "USD";
  expected.fetchedAt = 1'800'000'000;
  expected.status = SnapshotStatus::failed;
  expected.errorMessage = "站点服务异常，请稍后重试";
  // The detail text differs from the expected sentence, which shows that the raw reply does not
  // reach the snapshot's message.
  net::StationFailure bad_gateway = net::failure_of(net::FailureKind::service_error, "HTTP 502 Bad Gateway\nbody");
  bad_gateway.status = 502;
  EXPECT_EQ(build_failure_snapshot(station, bad_gateway, clock), expected);
}

} // namespace
} // namespace quorvella::refresh
