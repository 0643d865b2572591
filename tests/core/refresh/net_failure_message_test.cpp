// The HTTP client words its failures and the refresh finds the cause again in those words: the card's sentence and
// the fresh sign-in both read them. Every text here is made by the code that makes it in a real refresh, so a
// rewording on either side shows up as a wrong sentence.
#include "core/json/value.h"
#include "core/net/curl_api.h"
#include "core/net/redirect.h"
#include "core/net/reply_reading.h"
#include "core/net/transfer_failure.h"
#include "core/refresh/retry.h"
#include "support/recording_sleeper.h"
#include "support/scripted_provider.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>

namespace quorvella::refresh {
namespace {

const std::string kUrl = "https://relay.example/api/user/self";

const std::string kTimeOut = "站点响应超时，请稍后重试";
const std::string kLookup = "域名解析失败，请检查站点地址";
const std::string kConnect = "连接站点失败，请检查地址或网络";
const std::string kCertificate = "站点证书异常，请检查 HTTPS 配置";
const std::string kReply = "站点返回异常，请稍后重试";
const std::string kGeneral = "获取站点信息失败，请稍后重试";
const std::string kSignIn = "登录状态已失效，请重新登录";

// A station that signs in by itself; an empty cookie means it holds no session yet.
Station signing_station(std::string cookie) {
  Station s;
  s.id = "s1";
  s.stationType = StationType::newapi;
  s.authMode = AuthMode::login;
  s.loginUsername = "me";
  s.loginPassword = "pw";
  s.cookie = std::move(cookie);
  s.newApiUser = "1";
  return s;
}

std::string transfer(int curl_code, bool final_headers_seen, long os_errno, std::string curl_message) {
  return net::describe_transfer_failure({curl_code, final_headers_seen, os_errno, std::move(curl_message)}, kUrl);
}

std::string refused_redirect(std::string_view location) {
  auto from = url::parse(kUrl);
  if (!from)
    return "no address";
  auto next = net::next_hop({net::Method::get, *std::move(from), {}, std::nullopt}, 302, location);
  return net::failure_text(net::redirect_error, kUrl, next ? "followed" : next.error());
}

std::string reader_error(std::string_view body) {
  auto parsed = json::parse_value(body);
  return parsed ? "parsed" : parsed.error();
}

struct Shown {
  std::string sentence;
  bool signed_in_again = false;
};

// A whole refresh of a station with a stored session whose fetches all fail with `error`.
Shown after_failed_fetches(const std::string& error) {
  testing::ScriptedProvider provider;
  provider.on_fetch = [&](const Station&, const AppSettings&) -> std::expected<BalanceSnapshot, std::string> {
    return std::unexpected(error);
  };
  testing::RecordingSleeper sleeper;
  runtime::Runtime runtime({.sleeper = &sleeper});
  const auto result = refresh_station_with_retry(provider, runtime, signing_station("c"), {});
  const auto calls = provider.calls();
  return {result.snapshot.errorMessage.value_or(""), std::ranges::count(calls, std::string("login s1")) > 0};
}

TEST(NetFailureOnTheCard, EachFailedRequestBecomesItsSentence) {
  ASSERT_TRUE(net::curl_api()) << net::curl_api().error();
  struct Case {
    const char* name;
    std::string error;
    std::string sentence;
    bool signs_in_again;
  };
  const std::string self_signed = "SSL certificate problem: self-signed certificate";
  const Case cases[] = {
      {"time-out before the reply", transfer(CURLE_OPERATION_TIMEDOUT, false, 0, ""), kTimeOut, false},
      {"time-out in the body", transfer(CURLE_OPERATION_TIMEDOUT, true, 0, ""), kTimeOut, false},
      {"deadline gone before a hop", net::failure_text(net::sending_error, kUrl, net::timed_out), kTimeOut, false},
      {"connect timed out", transfer(CURLE_COULDNT_CONNECT, false, ETIMEDOUT, ""), kTimeOut, false},
      {"host not found", transfer(CURLE_COULDNT_RESOLVE_HOST, false, 0, "Could not resolve host: relay.example"),
       kLookup, false},
      {"proxy not found", transfer(CURLE_COULDNT_RESOLVE_PROXY, false, 0, "Could not resolve proxy: p"), kLookup,
       false},
      {"connection refused", transfer(CURLE_COULDNT_CONNECT, false, ECONNREFUSED, ""), kConnect, false},
      {"network unreachable", transfer(CURLE_COULDNT_CONNECT, false, ENETUNREACH, ""), kConnect, false},
      {"connect failed without an errno",
       transfer(CURLE_COULDNT_CONNECT, false, 0, "Failed to connect to relay.example port 443: Couldn't connect"),
       kConnect, false},
      {"nothing came back", transfer(CURLE_GOT_NOTHING, false, 0, ""), kConnect, false},
      {"reset before the reply", transfer(CURLE_RECV_ERROR, false, 0, ""), kConnect, false},
      {"send failed", transfer(CURLE_SEND_ERROR, false, 0, ""), kConnect, false},
      {"closed in the body", transfer(CURLE_RECV_ERROR, true, 0, ""), kConnect, false},
      {"body cut short", transfer(CURLE_PARTIAL_FILE, true, 0, ""), kConnect, false},
      {"certificate refused", transfer(CURLE_PEER_FAILED_VERIFICATION, false, 0, self_signed), kCertificate, false},
      {"handshake failed without a message", transfer(CURLE_SSL_CONNECT_ERROR, false, 0, ""), kCertificate, false},
      {"client certificate refused", transfer(CURLE_SSL_CLIENTCERT, false, 0, ""), kCertificate, false},
      {"not an HTTP reply", transfer(CURLE_WEIRD_SERVER_REPLY, false, 0, "Unsupported HTTP version in response"),
       kGeneral, false},
      {"HTTP/2 framing", transfer(CURLE_HTTP2, false, 0, ""), kGeneral, false},
      {"proxy refused", transfer(CURLE_PROXY, false, 0, ""), kGeneral, false},
      {"another libcurl result", transfer(CURLE_UNSUPPORTED_PROTOCOL, false, 0, ""), kGeneral, false},
      {"body too large", net::failure_text(net::body_error, kUrl, net::body_too_large), kGeneral, false},
      {"out of memory", net::failure_text(net::builder_error, kUrl, net::out_of_memory), kGeneral, false},
      {"client not built", net::failure_text(net::builder_error, {}, net::client_init_failed), kGeneral, false},
      {"address refused", net::failure_text(net::builder_error, "ftp://relay.example/x"), kGeneral, false},
      {"too many redirects", net::failure_text(net::redirect_error, kUrl, net::too_many_redirects), kGeneral, false},
      {"redirect refused", refused_redirect("ftp://relay.example/x"), kGeneral, false},
      {"HTTP 400", net::http_status_message(400, kUrl, "{}"), "站点配置有误，请检查后重试", false},
      {"HTTP 401", net::http_status_message(401, kUrl, "{}"), kSignIn, true},
      {"HTTP 403", net::http_status_message(403, kUrl, "{}"), kSignIn, true},
      {"HTTP 404", net::http_status_message(404, kUrl, "{}"), "站点接口不存在，请检查地址", false},
      {"HTTP 408", net::http_status_message(408, kUrl, ""), kTimeOut, false},
      {"HTTP 429", net::http_status_message(429, kUrl, "{}"), "请求过于频繁，请稍后重试", false},
      {"HTTP 502", net::http_status_message(502, kUrl, "<html>"), "站点服务异常，请稍后重试", false},
      {"HTTP 304, not followed", net::http_status_message(304, kUrl, ""), kGeneral, false},
      {"reply not JSON", net::parse_failure_message(kUrl, reader_error("<html>"), "<html>"), kReply, false},
      {"reply empty", net::parse_failure_message(kUrl, reader_error(""), ""), kReply, false},
  };
  for (const auto& c : cases) {
    const Shown shown = after_failed_fetches(c.error);
    EXPECT_EQ(shown.sentence, c.sentence) << c.name << ": " << c.error;
    EXPECT_EQ(shown.signed_in_again, c.signs_in_again) << c.name << ": " << c.error;
  }
}

// A sign-in reply is worded apart from a request's; the card reads it with the same rules.
TEST(NetFailureOnTheCard, EachFailedSignInReplyBecomesItsSentence) {
  struct Case {
    const char* name;
    std::string error;
    std::string sentence;
  };
  const std::string login_url = "https://relay.example/api/user/login";
  const Case cases[] = {
      {"HTTP 401", net::login_status_message(401, login_url, "{}"), kSignIn},
      {"HTTP 500", net::login_status_message(500, login_url, "{}"), "站点服务异常，请稍后重试"},
      {"reply not JSON", net::login_parse_failure_message(reader_error("<html>"), "<html>"), kReply},
      // The reader's words for an empty body name no expected token, and the sign-in wording has no "解析 ".
      {"reply empty", net::login_parse_failure_message(reader_error(""), ""), kGeneral},
  };
  for (const auto& c : cases) {
    testing::ScriptedProvider provider;
    provider.on_login = [&](const Station&) -> std::expected<Station, std::string> { return std::unexpected(c.error); };
    testing::RecordingSleeper sleeper;
    runtime::Runtime runtime({.sleeper = &sleeper});
    const auto result = refresh_station_with_retry(provider, runtime, signing_station(""), {});
    EXPECT_EQ(result.snapshot.errorMessage.value_or(""), c.sentence) << c.name << ": " << c.error;
    EXPECT_EQ(provider.calls(), (std::vector<std::string>{"login s1", "login s1", "login s1"})) << c.name;
  }
}

} // namespace
} // namespace quorvella::refresh
