// A failure on the way to a station is a kind and the station's words: the kind gives the card's sentence, ends the
// attempts or asks for a fresh sign-in, and the words sit isolated inside the sentence. Every failure here is made
// by the code that makes it in a real refresh, so a change of kind on either side shows up as a wrong sentence.
#include "core/json/value.h"
#include "core/net/curl_api.h"
#include "core/net/failure_message.h"
#include "core/net/redirect.h"
#include "core/net/reply_reading.h"
#include "core/net/transfer_failure.h"
#include "core/refresh/retry.h"
#include "core/text/outside_words.h"
#include "core/text/unicode.h"
#include "support/fake_deepseek.h"
#include "support/fake_newapi.h"
#include "support/fake_platform.h"
#include "support/fake_sub2api.h"
#include "support/fixed_clock.h"
#include "support/recording_sleeper.h"
#include "support/scripted_provider.h"

#include <algorithm>
#include <cerrno>
#include <functional>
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
const std::string kRefusedAfterSignIn = "登录成功，但站点随即拒绝了会话，请稍后重试或改用手动凭证";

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

net::StationFailure transfer(int curl_code, bool final_headers_seen, long os_errno, std::string curl_message) {
  const net::TransferFailure failure{curl_code, final_headers_seen, os_errno, std::move(curl_message)};
  return net::failure_of(net::transfer_failure_kind(failure), net::describe_transfer_failure(failure, kUrl));
}

// The client's own refusals, which it makes as network failures.
net::StationFailure client_refusal(std::string text) {
  return net::failure_of(net::FailureKind::network, std::move(text));
}

net::StationFailure refused_redirect(std::string_view location) {
  auto from = url::parse(kUrl);
  if (!from)
    return client_refusal("no address");
  auto next = net::next_hop({net::Method::get, *std::move(from), {}, std::nullopt}, 302, location);
  return client_refusal(net::failure_text(net::redirect_error, kUrl, next ? "followed" : next.error()));
}

net::StationFailure status(int status, std::string body, net::ReplyRole role = net::ReplyRole::request) {
  return net::status_failure({status, {}, std::move(body), ""}, kUrl, role);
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
Shown after_failed_fetches(const net::StationFailure& error) {
  testing::ScriptedProvider provider;
  provider.on_fetch = [&](const Station&, const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
    return std::unexpected(error);
  };
  testing::RecordingSleeper sleeper;
  runtime::Runtime runtime({.sleeper = &sleeper});
  const auto result = refresh_station_with_retry(provider, runtime, testing::FakePlatform{}, signing_station("c"), {});
  const auto calls = provider.calls();
  return {result.snapshot.errorMessage.value_or(""), std::ranges::count(calls, std::string("login s1")) > 0};
}

TEST(NetFailureOnTheCard, EachFailedRequestBecomesItsSentence) {
  ASSERT_TRUE(net::curl_api()) << net::curl_api().error();
  struct Case {
    const char* name;
    net::StationFailure error;
    std::string sentence;
    bool signs_in_again;
  };
  const std::string self_signed = "SSL certificate problem: self-signed certificate";
  const Case cases[] = {
      {"time-out before the reply", transfer(CURLE_OPERATION_TIMEDOUT, false, 0, ""), kTimeOut, false},
      {"time-out in the body", transfer(CURLE_OPERATION_TIMEDOUT, true, 0, ""), kTimeOut, false},
      {"deadline gone before a hop",
       net::failure_of(net::FailureKind::timed_out, net::failure_text(net::sending_error, kUrl, net::timed_out)),
       kTimeOut, false},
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
      {"body too large", client_refusal(net::failure_text(net::body_error, kUrl, net::body_too_large)), kGeneral,
       false},
      {"out of memory", client_refusal(net::failure_text(net::builder_error, kUrl, net::out_of_memory)), kGeneral,
       false},
      {"client not built", client_refusal(net::failure_text(net::builder_error, {}, net::client_init_failed)), kGeneral,
       false},
      {"address refused", client_refusal(net::failure_text(net::builder_error, "ftp://relay.example/x")), kGeneral,
       false},
      {"too many redirects", client_refusal(net::failure_text(net::redirect_error, kUrl, net::too_many_redirects)),
       kGeneral, false},
      {"redirect refused", refused_redirect("ftp://relay.example/x"), kGeneral, false},
      {"HTTP 400", status(400, "{}"), "站点配置有误，请检查后重试", false},
      // The one sign-in of the refresh, then the same refusal of the session it gave.
      {"HTTP 401", status(401, "{}"), kRefusedAfterSignIn, true},
      {"HTTP 401 in the station's words", status(401, R"({"message":"invalid session"})"), kRefusedAfterSignIn, true},
      {"HTTP 403 without words: its status, never an expired session", status(403, "{}"), kSignIn, false},
      {"HTTP 403 in words: the refusal of the station or what stands in front of it",
       status(403, R"({"code":403,"message":"Request blocked by WAF"})"),
       "站点拒绝了请求：\u2068Request blocked by WAF\u2069", false},
      {"HTTP 404", status(404, "{}"), "站点接口不存在，请检查地址", false},
      {"HTTP 408", status(408, ""), kTimeOut, false},
      {"HTTP 429", status(429, "{}"), "请求过于频繁，请稍后重试", false},
      {"HTTP 502", status(502, "<html>"), "站点服务异常，请稍后重试", false},
      {"HTTP 304, not followed", status(304, ""), kGeneral, false},
      {"reply not JSON", net::parse_failure(kUrl, reader_error("<html>"), "<html>"), kReply, false},
      {"reply empty", net::parse_failure(kUrl, reader_error(""), ""), kReply, false},
  };
  for (const auto& c : cases) {
    const Shown shown = after_failed_fetches(c.error);
    EXPECT_EQ(shown.sentence, c.sentence) << c.name << ": " << c.error.detail;
    EXPECT_EQ(shown.signed_in_again, c.signs_in_again) << c.name << ": " << c.error.detail;
  }
}

// A sign-in reply is read apart from a request's: a 401 there is no expired session.
TEST(NetFailureOnTheCard, EachFailedSignInReplyBecomesItsSentence) {
  struct Case {
    const char* name;
    net::StationFailure error;
    std::string sentence;
  };
  const Case cases[] = {
      {"HTTP 401", status(401, "{}", net::ReplyRole::login), kSignIn},
      {"HTTP 500", status(500, "{}", net::ReplyRole::login), "站点服务异常，请稍后重试"},
      {"reply not JSON", net::login_parse_failure(reader_error("<html>"), "<html>"), kReply},
      {"reply empty", net::login_parse_failure(reader_error(""), ""), kReply},
  };
  for (const auto& c : cases) {
    testing::ScriptedProvider provider;
    provider.on_login = [&](const Station&) -> std::expected<Station, net::StationFailure> {
      return std::unexpected(c.error);
    };
    testing::RecordingSleeper sleeper;
    runtime::Runtime runtime({.sleeper = &sleeper});
    const auto result = refresh_station_with_retry(provider, runtime, testing::FakePlatform{}, signing_station(""), {});
    EXPECT_EQ(result.snapshot.errorMessage.value_or(""), c.sentence) << c.name << ": " << c.error.detail;
    EXPECT_EQ(provider.calls(), (std::vector<std::string>{"login s1", "login s1", "login s1"})) << c.name;
  }
}

// The real providers, counting the sign-ins that the refresh asks of them.
class CountingProvider final : public StationProvider {
public:
  explicit CountingProvider(providers::ProviderContext context) : network_(context) {}
  std::expected<Station, net::StationFailure> login_station(const Station& station) const override {
    ++sign_ins;
    return network_.login_station(station);
  }
  std::expected<BalanceSnapshot, net::StationFailure> fetch_station_info(const Station& station,
                                                                         const AppSettings& settings) const override {
    return network_.fetch_station_info(station, settings);
  }
  mutable int sign_ins = 0;

private:
  NetworkProvider network_;
};

// The stations of the three kinds on loopback fakes, and a sign-in proxy's own site.
struct Stations {
  testing::FakeNewApiStation newapi;
  testing::FakeSub2ApiStation sub2api;
  testing::FakeDeepSeek deepseek;
  testing::FakeStation proxy;

  void reset() {
    newapi.reset();
    sub2api.reset();
    deepseek.reset();
    proxy.drop_routes_from(0);
    proxy.clear_requests();
  }
  // What stands in front answers every request of the station.
  void in_front(testing::FakeStation& site, const testing::FakeReply& reply) { site.route("*", "*", reply); }
  void in_front_of_deepseek(const testing::FakeReply& reply) {
    for (testing::FakeStation* site : {&deepseek.platform, &deepseek.chat, &deepseek.api})
      in_front(*site, reply);
  }
  // Every request a station of the kind, and where it moved to, received.
  std::size_t requests(StationType kind) {
    std::size_t n = proxy.requests().size();
    if (kind == StationType::newapi)
      return n + newapi.server().requests().size();
    if (kind == StationType::sub2api)
      return n + sub2api.server().requests().size();
    for (testing::FakeStation* site : {&deepseek.platform, &deepseek.chat, &deepseek.api})
      n += site->requests().size();
    return n;
  }
  // A sign-in proxy: every request of the station goes to its login page.
  void behind_proxy(testing::FakeStation& site, const testing::FakeReply& page) {
    proxy.route("GET", "/oauth2/sign_in", page);
    in_front(site, testing::FakeReply::redirect(302, proxy.url("/oauth2/sign_in?rd=%2F")));
  }
};

enum class Mode { signs_in, holds_session, manual };

Station station_of(Stations& at, StationType kind, Mode mode) {
  Station s;
  s.id = "s1";
  s.name = "s1";
  s.stationType = kind;
  s.authMode = mode == Mode::manual ? AuthMode::manual : AuthMode::login;
  s.loginPassword = "secret";
  if (kind == StationType::newapi) {
    s.baseUrl = at.newapi.origin();
    s.loginUsername = "alice";
    if (mode != Mode::signs_in) {
      s.cookie = at.newapi.session_cookie();
      s.newApiUser = "7";
    }
  } else if (kind == StationType::sub2api) {
    s.baseUrl = at.sub2api.origin();
    s.loginUsername = "alice@example.com";
    if (mode != Mode::signs_in)
      s.cookie = at.sub2api.token();
  } else {
    s.baseUrl = at.deepseek.platform.origin();
    s.loginUsername = "ada@example.com";
    if (mode == Mode::manual)
      s.cookie = "sk-abcd";
  }
  return s;
}

std::string refused(std::string_view words) {
  return "登录被站点拒绝：\u2068" + std::string(words) + "\u2069。请检查账号密码，或改用手动凭证";
}

std::string refused_request(std::string_view words) {
  return "站点拒绝了请求：\u2068" + std::string(words) + "\u2069";
}

// What the stations send, and what the card then says and how often the refresh signed in: a refusal in the
// station's own words and a web page in front of the station end the refresh at once; a passing failure is retried.
TEST(NetFailureOnTheCard, EachStationAnswerGivesItsSentenceAndItsSignIns) {
  using testing::FakeReply;
  const std::string web_page = "站点返回了网页而非数据（可能开启了人机验证或登录代理），请在浏览器中打开站点确认";
  const std::string cdn_page = "<!DOCTYPE html><html lang=\"en-US\"><head><title>Just a moment...</title></head>"
                               "<body><noscript>Enable JavaScript and cookies to continue</noscript></body></html>";
  const FakeReply cdn = FakeReply::text(403, cdn_page, "text/html; charset=UTF-8");
  const FakeReply chinese_login_page =
      FakeReply::text(200, "<!doctype html><html><head><title>请登录</title></head><body>请登录后继续</body></html>",
                      "text/html; charset=utf-8");
  const FakeReply english_login_page = FakeReply::text(
      200, "<!DOCTYPE html><html><head><title>Sign In</title></head><body>Sign in with GitHub</body></html>",
      "text/html");
  const FakeReply nginx_502 = FakeReply::text(
      502,
      "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad Gateway</h1>"
      "</center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n",
      "text/html");
  const auto newapi_refusal = [](std::string words) {
    return FakeReply::json(R"({"message":")" + words + R"(","success":false})");
  };
  const auto sub2api_refusal = [](int status, std::string words, std::string reason) {
    return FakeReply::json(R"({"code":)" + std::to_string(status) + R"(,"message":")" + words + R"(","reason":")" +
                               reason + R"("})",
                           status);
  };

  // The sign-in of the station answers with `reply`.
  const auto newapi_login = [](FakeReply reply) {
    return [reply](Stations& at) { at.newapi.server().route("POST", "/api/user/login", reply); };
  };
  const auto sub2api_login = [](FakeReply reply) {
    return [reply](Stations& at) { at.sub2api.server().route("POST", "/api/v1/auth/login", reply); };
  };

  // Every data call of the station answers `reply`; its sign-in still works.
  const auto data_calls = [](FakeReply reply) {
    return [reply](Stations& at) {
      for (testing::FakeStation* site : {&at.newapi.server(), &at.sub2api.server(), &at.deepseek.api})
        site->route("GET", "*", reply);
    };
  };
  const FakeReply waf = FakeReply::json(R"({"code":403,"message":"Request blocked by WAF"})", 403);
  const std::string long_words(1u << 20, 'x');
  const std::string reversing = "账户已冻结 12.34\u202e，请检查账号";
  const FakeReply sub2api_inactive =
      FakeReply::json(R"({"code":"USER_INACTIVE","message":"User account is not active"})", 401);
  const FakeReply sub2api_expired = FakeReply::json(R"({"code":"INVALID_TOKEN","message":"Invalid token"})", 401);
  const FakeReply too_many = FakeReply::json(R"({"message":"too many requests"})", 429);
  const FakeReply too_many_held =
      FakeReply::json(R"({"message":"too many requests"})", 429).header("Retry-After", "120");
  const FakeReply unavailable_held =
      FakeReply::text(503, "busy").header("Retry-After", "Fri, 15 Jan 2027 08:30:00 GMT");
  const std::string busy = "请求过于频繁，请稍后重试";
  // The fake clock reads 2027-01-15 08:00:00 UTC; the user's clock is eight hours ahead.
  const std::string held_two_minutes = "请求过于频繁，自动刷新暂停至 16:02";

  struct Row {
    const char* sent;
    StationType kind;
    Mode mode;
    std::function<void(Stations&)> script;
    std::string card;
    int sign_ins;
    int requests = -1; // how many requests the station received, where the row is about them
  };
  Stations at;
  // What a station that moved answers every request with: its new origin, the proxy's fake here.
  const auto moved_to = [&at](int status) {
    return [&at, status](Stations& s) {
      for (testing::FakeStation* site : {&s.newapi.server(), &s.sub2api.server()})
        s.in_front(*site, FakeReply::redirect(status, at.proxy.url("/api/user/self")));
    };
  };
  const std::string moved_card = "站点地址已跳转到 \u2068" + at.proxy.origin() + "\u2069，请确认后更新站点地址";
  const Row rows[] = {
      // The station refuses the credentials.
      {"Sub2API password changed: login 401 invalid email or password", StationType::sub2api, Mode::signs_in,
       sub2api_login(sub2api_refusal(401, "invalid email or password", "INVALID_CREDENTIALS")),
       refused("invalid email or password"), 1},
      {"Sub2API account disabled: login 403 user is not active", StationType::sub2api, Mode::signs_in,
       sub2api_login(sub2api_refusal(403, "user is not active", "USER_NOT_ACTIVE")), refused("user is not active"), 1},
      {"Sub2API v0.1.19 account disabled: login 401 Login failed", StationType::sub2api, Mode::signs_in,
       sub2api_login(FakeReply::json(R"({"code":401,"message":"Login failed: user is not active"})", 401)),
       refused("Login failed: user is not active"), 1},
      {"Sub2API Turnstile on: login 400 turnstile verification failed", StationType::sub2api, Mode::signs_in,
       sub2api_login(sub2api_refusal(400, "turnstile verification failed", "TURNSTILE_VERIFICATION_FAILED")),
       refused("turnstile verification failed"), 1},
      {"Sub2API token expired, then the password refused", StationType::sub2api, Mode::holds_session,
       [&](Stations& at) {
         at.sub2api.expire_token();
         at.sub2api.server().route("POST", "/api/v1/auth/login",
                                   sub2api_refusal(401, "invalid email or password", "INVALID_CREDENTIALS"));
       },
       refused("invalid email or password"), 1},
      {"NewAPI password changed: login 200 success false", StationType::newapi, Mode::signs_in,
       newapi_login(newapi_refusal("用户名或密码错误，或用户已被封禁")), refused("用户名或密码错误，或用户已被封禁"),
       1},
      {"NewAPI password sign-in switched off", StationType::newapi, Mode::signs_in,
       newapi_login(newapi_refusal("管理员关闭了密码登录")), refused("管理员关闭了密码登录"), 1},
      {"NewAPI Turnstile on", StationType::newapi, Mode::signs_in, newapi_login(newapi_refusal("Turnstile token 为空")),
       refused("Turnstile token 为空"), 1},
      {"NewAPI session expired, then the password refused", StationType::newapi, Mode::holds_session,
       [&](Stations& at) {
         at.newapi.expire_session();
         at.newapi.server().route("POST", "/api/user/login", newapi_refusal("用户名或密码错误，或用户已被封禁"));
       },
       refused("用户名或密码错误，或用户已被封禁"), 1},
      // A browser check in front of the station: the password goes into the check page at most once.
      {"browser check 403 in front of NewAPI, signing in", StationType::newapi, Mode::signs_in,
       [&](Stations& at) { at.in_front(at.newapi.server(), cdn); }, web_page, 1},
      {"browser check 403 in front of NewAPI, with a session", StationType::newapi, Mode::holds_session,
       [&](Stations& at) { at.in_front(at.newapi.server(), cdn); }, web_page, 0},
      {"browser check 403 in front of NewAPI, manual", StationType::newapi, Mode::manual,
       [&](Stations& at) { at.in_front(at.newapi.server(), cdn); }, web_page, 0},
      {"browser check 403 in front of Sub2API, signing in", StationType::sub2api, Mode::signs_in,
       [&](Stations& at) { at.in_front(at.sub2api.server(), cdn); }, web_page, 1},
      {"browser check 403 in front of Sub2API, with a token", StationType::sub2api, Mode::holds_session,
       [&](Stations& at) { at.in_front(at.sub2api.server(), cdn); }, web_page, 0},
      {"browser check 403 in front of Sub2API, manual", StationType::sub2api, Mode::manual,
       [&](Stations& at) { at.in_front(at.sub2api.server(), cdn); }, web_page, 0},
      {"browser check 403 in front of DeepSeek, signing in", StationType::deepseek, Mode::signs_in,
       [&](Stations& at) { at.in_front_of_deepseek(cdn); }, web_page, 1},
      {"browser check 403 in front of DeepSeek, API key", StationType::deepseek, Mode::manual,
       [&](Stations& at) { at.in_front_of_deepseek(cdn); }, web_page, 0},
      // A sign-in proxy in front: every request is sent on to its login page.
      {"sign-in proxy, Chinese page, NewAPI with a session", StationType::newapi, Mode::holds_session,
       [&](Stations& at) { at.behind_proxy(at.newapi.server(), chinese_login_page); }, web_page, 0},
      {"sign-in proxy, English page, NewAPI with a session", StationType::newapi, Mode::holds_session,
       [&](Stations& at) { at.behind_proxy(at.newapi.server(), english_login_page); }, web_page, 0},
      {"sign-in proxy, Chinese page, NewAPI signing in", StationType::newapi, Mode::signs_in,
       [&](Stations& at) { at.behind_proxy(at.newapi.server(), chinese_login_page); }, web_page, 1},
      {"sign-in proxy, English page, Sub2API with a token", StationType::sub2api, Mode::holds_session,
       [&](Stations& at) { at.behind_proxy(at.sub2api.server(), english_login_page); }, web_page, 0},
      {"a page sent as JSON, NewAPI with a session", StationType::newapi, Mode::holds_session,
       [&](Stations& at) {
         at.in_front(at.newapi.server(), FakeReply::json(" \r\n<html><body>请登录</body></html>", 401));
       },
       web_page, 0},
      // Too many sign-ins: another one now only prolongs the wait.
      {"NewAPI login 429", StationType::newapi, Mode::signs_in, newapi_login(FakeReply::text(429, "Too Many Requests")),
       "请求过于频繁，请稍后重试", 1},
      {"Sub2API login 429 with a JSON message", StationType::sub2api, Mode::signs_in,
       sub2api_login(sub2api_refusal(429, "too many login attempts", "TOO_MANY_REQUESTS")), "请求过于频繁，请稍后重试",
       1},
      // Passing failures are tried again.
      {"nginx 502 page at the NewAPI sign-in", StationType::newapi, Mode::signs_in, newapi_login(nginx_502),
       "站点服务异常，请稍后重试", 3},
      {"nginx 502 page in front of Sub2API, signing in", StationType::sub2api, Mode::signs_in,
       [&](Stations& at) { at.in_front(at.sub2api.server(), nginx_502); }, "站点服务异常，请稍后重试", 3},
      {"nginx 502 page in front of NewAPI, with a session", StationType::newapi, Mode::holds_session,
       [&](Stations& at) { at.in_front(at.newapi.server(), nginx_502); }, "站点服务异常，请稍后重试", 0},
      {"NewAPI sign-in dropped before the reply", StationType::newapi, Mode::signs_in,
       newapi_login(FakeReply::text(200, "").dropped(FakeReply::Drop::before_reply)), "连接站点失败，请检查地址或网络",
       3},
      // A refusal of a megabyte is kept as one bounded line.
      {"NewAPI sign-in refused in a megabyte of words", StationType::newapi, Mode::signs_in,
       newapi_login(newapi_refusal(long_words)), refused(text::outside_words(long_words)), 1, 1},
      // Words that would turn the sentence around them: the control is dropped and the words isolated.
      {"NewAPI sign-in refused in words holding U+202E", StationType::newapi, Mode::signs_in,
       newapi_login(newapi_refusal(reversing)), refused("账户已冻结 12.34，请检查账号"), 1, 1},
      // A reply that quotes the program's own sentence is read for its status, not its words.
      {"NewAPI 500 whose body holds the sign-in refusal sentence", StationType::newapi, Mode::holds_session,
       data_calls(FakeReply::text(500, refused("x"))), "站点服务异常，请稍后重试", 0, 3},
      // A data call the station refuses in its own words ends the refresh with them.
      {"NewAPI data call 200 success false: a banned user", StationType::newapi, Mode::holds_session,
       data_calls(newapi_refusal("用户已被封禁")), refused_request("用户已被封禁"), 0, 1},
      {"NewAPI data call 200 success false: access token refused", StationType::newapi, Mode::manual,
       data_calls(newapi_refusal("无权进行此操作，access token 无效")),
       refused_request("无权进行此操作，access token 无效"), 0, 1},
      {"Sub2API data call 401 USER_INACTIVE, manual", StationType::sub2api, Mode::manual, data_calls(sub2api_inactive),
       refused_request("User account is not active"), 0, 1},
      {"Sub2API data call 401 USER_INACTIVE, with a token", StationType::sub2api, Mode::holds_session,
       data_calls(sub2api_inactive), refused_request("User account is not active"), 0, 1},
      {"Sub2API data call 401 INVALID_TOKEN, manual", StationType::sub2api, Mode::manual, data_calls(sub2api_expired),
       kSignIn, 0, 3},
      // One sign-in per refresh: a session refused right after it is not signed in again.
      {"NewAPI signs in, then every data call 401", StationType::newapi, Mode::signs_in,
       data_calls(FakeReply::json(R"({"success":false,"message":"无权进行此操作，未登录且未提供 access token"})", 401)),
       kRefusedAfterSignIn, 1, 2},
      {"NewAPI session expired, signs in, then every data call 401", StationType::newapi, Mode::holds_session,
       data_calls(FakeReply::json(R"({"success":false,"message":"无权进行此操作，未登录且未提供 access token"})", 401)),
       kRefusedAfterSignIn, 1, 3},
      {"Sub2API signs in, then every data call 401 INVALID_TOKEN", StationType::sub2api, Mode::signs_in,
       data_calls(sub2api_expired), kRefusedAfterSignIn, 1, 2},
      // A 429 on any request ends the refresh; a Retry-After says until when the station is left alone.
      {"NewAPI data call 429", StationType::newapi, Mode::holds_session, data_calls(too_many), busy, 0, 1},
      {"NewAPI data call 429 with Retry-After 120", StationType::newapi, Mode::holds_session, data_calls(too_many_held),
       held_two_minutes, 0, 1},
      {"Sub2API data call 429", StationType::sub2api, Mode::manual, data_calls(too_many), busy, 0, 1},
      {"Sub2API data call 429 with Retry-After 120", StationType::sub2api, Mode::holds_session,
       data_calls(too_many_held), held_two_minutes, 0, 1},
      {"DeepSeek balance 429", StationType::deepseek, Mode::manual, data_calls(too_many), busy, 0, 1},
      {"DeepSeek balance 429 with Retry-After 120", StationType::deepseek, Mode::manual, data_calls(too_many_held),
       held_two_minutes, 0, 1},
      {"NewAPI 503 with a Retry-After date", StationType::newapi, Mode::holds_session, data_calls(unavailable_held),
       "站点服务异常，自动刷新暂停至 16:30", 0, 3},
      // A WAF in front answers 403 in JSON: its words, no sign-in after it.
      {"WAF 403 at the NewAPI sign-in", StationType::newapi, Mode::signs_in,
       [&](Stations& at) { at.in_front(at.newapi.server(), waf); }, refused_request("Request blocked by WAF"), 1, 1},
      {"WAF 403 in front of NewAPI, with a session", StationType::newapi, Mode::holds_session,
       [&](Stations& at) { at.in_front(at.newapi.server(), waf); }, refused_request("Request blocked by WAF"), 0, 1},
      {"WAF 403 in front of NewAPI, manual", StationType::newapi, Mode::manual,
       [&](Stations& at) { at.in_front(at.newapi.server(), waf); }, refused_request("Request blocked by WAF"), 0, 1},
      {"WAF 403 at the Sub2API sign-in", StationType::sub2api, Mode::signs_in,
       [&](Stations& at) { at.in_front(at.sub2api.server(), waf); }, refused_request("Request blocked by WAF"), 1, 1},
      // The station moved: the password goes nowhere else, and nothing is asked again.
      {"NewAPI moved, 301 on every request, signing in", StationType::newapi, Mode::signs_in, moved_to(301), moved_card,
       1, 1},
      {"NewAPI moved, 308 on every request, with a session", StationType::newapi, Mode::holds_session, moved_to(308),
       moved_card, 0, 1},
      {"Sub2API moved, 308 on every request, signing in", StationType::sub2api, Mode::signs_in, moved_to(308),
       moved_card, 1, 1},
      {"Sub2API moved, 301 on every request, manual", StationType::sub2api, Mode::manual, moved_to(301), moved_card, 0,
       1},
      // JSON labelled as a page by a proxy is read as JSON.
      {"NewAPI sign-in refusal labelled text/html", StationType::newapi, Mode::signs_in,
       newapi_login(FakeReply::text(200, R"({"message":"密码错误","success":false})", "text/html")),
       refused("密码错误"), 1, 1},
  };

  testing::FakePlatform platform;
  platform.set_local_utc_offset(std::chrono::hours(8));
  const testing::FixedClock clock = testing::FixedClock::at_unix_secs(1'800'000'000);
  testing::RecordingSleeper sleeper;
  runtime::Runtime runtime({.clock = &clock, .sleeper = &sleeper});
  for (const Row& row : rows) {
    at.reset();
    const Station station = station_of(at, row.kind, row.mode); // with the session of before the script
    row.script(at);
    const CountingProvider provider(at.deepseek.context(clock));
    const RefreshResult result = refresh_station_with_retry(provider, runtime, platform, station, {});
    EXPECT_EQ(result.snapshot.status, SnapshotStatus::failed) << row.sent;
    EXPECT_EQ(result.snapshot.errorMessage.value_or(""), row.card) << row.sent;
    EXPECT_EQ(provider.sign_ins, row.sign_ins) << row.sent;
    if (row.requests >= 0) {
      EXPECT_EQ(at.requests(row.kind), static_cast<std::size_t>(row.requests)) << row.sent;
    }
    EXPECT_LE(text::code_point_count(result.snapshot.errorMessage.value_or("")), text::outside_message_limit)
        << row.sent;
    EXPECT_EQ(result.station.cookie, station.cookie) << row.sent << ": a failed refresh writes nothing back";
  }
}

// Three refreshes in a row, each starting from the station the one before left, as the program keeps it: a session
// the station no longer takes is signed in again once and the balance follows; a manual credential is told to sign
// in again; the account's own refusal stays in its words; a failure is never worded by what an address or a reply
// holds.
TEST(NetFailureOnTheCard, ASessionTheStationNoLongerTakesIsSignedInAgainOnce) {
  using testing::FakeReply;
  struct Row {
    const char* sent;
    StationType kind;
    Mode mode;
    std::function<void(Stations&)> script;
    std::string card; // after the third refresh; empty: the balance
    int sign_ins;     // over the three refreshes
    int requests;     // over the three refreshes, sign-ins included
    std::optional<std::chrono::seconds> held = std::nullopt;
    const char* host = nullptr; // a name of the loopback for the station's address, instead of 127.0.0.1
  };
  const auto refused_with = [](std::string code, std::string message) {
    return [code, message](Stations& at) { at.sub2api.refuse_token(code, message); };
  };
  const auto data_calls = [](FakeReply reply) {
    return [reply](Stations& at) {
      for (testing::FakeStation* site : {&at.newapi.server(), &at.sub2api.server()})
        site->route("GET", "*", reply);
    };
  };
  // Signed in: one data call refused, the sign-in, the four of the balance; then the four twice.
  const int renewed = 1 + 1 + 4 + 4 + 4;
  const int each_attempt = 3 * 3; // three attempts of one call in each refresh
  const std::string revoked = "Token has been revoked";
  const std::string moved_network = "Session network fingerprint changed, please login again";
  const std::string invisible = " \uFEFF\u200B \u3000";
  // A whole user, so that the reply reads and its code is what is judged.
  const std::string me = testing::FakeSub2ApiStation::default_me_data;
  const Row rows[] = {
      {"TOKEN_REVOKED, signing in", StationType::sub2api, Mode::holds_session, refused_with("TOKEN_REVOKED", revoked),
       "", 1, renewed},
      {"TOKEN_REVOKED, manual", StationType::sub2api, Mode::manual, refused_with("TOKEN_REVOKED", revoked), kSignIn, 0,
       each_attempt},
      {"SESSION_BINDING_MISMATCH, signing in", StationType::sub2api, Mode::holds_session,
       refused_with("SESSION_BINDING_MISMATCH", moved_network), "", 1, renewed},
      {"SESSION_BINDING_MISMATCH, manual", StationType::sub2api, Mode::manual,
       refused_with("SESSION_BINDING_MISMATCH", moved_network), kSignIn, 0, each_attempt},
      {"UNAUTHORIZED, signing in", StationType::sub2api, Mode::holds_session,
       refused_with("UNAUTHORIZED", "Authorization header is required"), "", 1, renewed},
      {"EMPTY_TOKEN, signing in", StationType::sub2api, Mode::holds_session,
       refused_with("EMPTY_TOKEN", "Token cannot be empty"), "", 1, renewed},
      {"INVALID_AUTH_HEADER, manual", StationType::sub2api, Mode::manual,
       refused_with("INVALID_AUTH_HEADER", "Authorization header format must be 'Bearer {token}'"), kSignIn, 0,
       each_attempt},
      {"a code a later server adds, signing in", StationType::sub2api, Mode::holds_session,
       refused_with("SESSION_SUPERSEDED", "Signed in elsewhere"), "", 1, renewed},
      {"a code a later server adds, manual", StationType::sub2api, Mode::manual,
       refused_with("SESSION_SUPERSEDED", "Signed in elsewhere"), kSignIn, 0, each_attempt},
      // The account itself is refused: no sign-in mends it, and the refresh ends at the first refusal.
      {"USER_NOT_FOUND, signing in", StationType::sub2api, Mode::holds_session,
       refused_with("USER_NOT_FOUND", "User not found"), refused_request("User not found"), 0, 3},
      {"USER_INACTIVE, manual", StationType::sub2api, Mode::manual,
       refused_with("USER_INACTIVE", "User account is not active"), refused_request("User account is not active"), 0,
       3},
      {"USER_INACTIVE without words, signing in", StationType::sub2api, Mode::holds_session,
       refused_with("USER_INACTIVE", invisible), "站点拒绝了请求", 0, 3},
      // NewAPI's auth middleware ends a session with a 401, whatever its words; a 200 with success false is a refusal.
      {"NewAPI 401 no session, signing in", StationType::newapi, Mode::holds_session,
       [](Stations& at) { at.newapi.expire_session(); }, "", 1, 1 + 1 + 3 + 3 + 3},
      {"NewAPI 200 success false in words that show nothing", StationType::newapi, Mode::holds_session,
       data_calls(FakeReply::json(R"({"success":false,"message":")" + invisible + R"("})")), "站点拒绝了请求", 0, 3},
      // A code without words: the refusal without words, whatever the address holds.
      {"Sub2API code 500 without a message", StationType::sub2api, Mode::manual,
       data_calls(FakeReply::json(R"({"code":500,"message":"","data":)" + me + "}")), "站点拒绝了请求", 0, 3},
      {"Sub2API code 500 without a message, at a plain-http address holding tls", StationType::sub2api, Mode::manual,
       data_calls(FakeReply::json(R"({"code":500,"message":"","data":)" + me + "}")), "站点拒绝了请求", 0, 3,
       std::nullopt, "tls.relay.localhost"},
      {"Sub2API refusal in words that show nothing", StationType::sub2api, Mode::manual,
       data_calls(FakeReply::json(R"({"code":1,"message":")" + invisible + R"(","data":)" + me + "}")),
       "站点拒绝了请求", 0, 3},
      // A date past the clock's range holds the longest time.
      {"503 with a Retry-After in the year 9999", StationType::newapi, Mode::holds_session,
       data_calls(FakeReply::text(503, "busy").header("Retry-After", "Fri, 31 Dec 9999 23:59:59 GMT")),
       "站点服务异常，自动刷新暂停至 09:00", 0, each_attempt, std::chrono::hours(1)},
  };

  const testing::FakePlatform utc; // the user's clock on UTC
  const testing::FixedClock clock = testing::FixedClock::at_unix_secs(1'800'000'000);
  testing::RecordingSleeper sleeper;
  runtime::Runtime runtime({.clock = &clock, .sleeper = &sleeper});
  Stations at;
  for (const Row& row : rows) {
    at.reset();
    Station station = station_of(at, row.kind, row.mode);
    if (row.host)
      station.baseUrl.replace(station.baseUrl.find("127.0.0.1"), std::string_view("127.0.0.1").size(), row.host);
    row.script(at);
    const CountingProvider provider(at.deepseek.context(clock));
    RefreshResult result;
    for (int n = 0; n < 3; ++n) {
      result = refresh_station_with_retry(provider, runtime, utc, station, {});
      station = result.station;
    }
    if (row.card.empty()) {
      EXPECT_EQ(result.snapshot.status, SnapshotStatus::success)
          << row.sent << ": " << result.snapshot.errorMessage.value_or("");
    } else {
      EXPECT_EQ(result.snapshot.status, SnapshotStatus::failed) << row.sent;
      EXPECT_EQ(result.snapshot.errorMessage.value_or(""), row.card) << row.sent;
    }
    EXPECT_EQ(provider.sign_ins, row.sign_ins) << row.sent;
    EXPECT_EQ(at.requests(row.kind), static_cast<std::size_t>(row.requests)) << row.sent;
    EXPECT_EQ(result.hold_until, row.held ? std::optional(clock.now() + *row.held) : std::nullopt) << row.sent;
  }
}

} // namespace
} // namespace quorvella::refresh
