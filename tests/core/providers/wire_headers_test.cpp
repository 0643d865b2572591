// The exact header lists each kind of station request puts on the wire, in order.
#include "core/providers/newapi.h"
#include "core/providers/newapi_request.h"
#include "core/providers/sub2api.h"
#include "support//fake_newapi.h"
#include "support/failure_text.h"
#include "support/fake_services.h"
#include "support/fake_sub2api.h"

#include <functional>
#include <gtest/gtest.h>

namespace quorvella::providers {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Shared by browser_set and the newapi sign-in list; the sub2api lists carry no user-agent. The
// major version 148 also stands in sec-ch-ua below, so the two strings have to change together.
const std::string ua = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/148.0.0.0 Safari/537.36 Edg/148.0.0.0";

// The order of the entries is part of the expectation, since the lists are compared as vectors.
// The referer is the origin plus a fixed /console, so a station saved at /console/log?p=1 still
// sends origin + "/console".
Headers browser_set(const std::string& origin) {
  return {{"accept", "application/json, text/plain, */*"},
          {"accept-language", "zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6"},
          {"cache-control", "no-store"},
          {"pragma", "no-cache"},
          {"origin", origin},
          {"referer", origin + "/console"},
          {"priority", "u=1, i"},
          {"sec-ch-ua", R"("Chromium";v="148", "Microsoft Edge";v="148", "Not/A)Brand";v="99")"},
          {"sec-ch-ua-mobile", "?0"},
          {"sec-ch-ua-platform", R"("macOS")"},
          {"sec-fetch-dest", "empty"},
          {"sec-fetch-mode", "cors"},
          {"sec-fetch-site", "same-origin"},
          {"user-agent", ua}};
}

// Taking the left side by value leaves n_host and s_host untouched, so the cases can share them.
// Order and repeated names survive, as nothing is merged or sorted.
Headers operator+(Headers a, const Headers& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs one provider call per case against a fake station and compares the first request recorded
// there; whatever a call sends after that is not looked at.
TEST(WireHeaders, EveryRequestKindSendsExactlyItsList) {
  testing::FakeNewApiStation newapi;
  testing::FakeSub2ApiStation sub2api;
  const testing::FakeServices fakes{1'740'846'600};
  const ProviderContext context = services::provider_context(fakes.services);
  const std::string n = newapi.origin();
  const std::string s = sub2api.origin();
  // libcurl's own lines come first: the host, and the encodings it decodes.
  const Headers n_host = {{"Host", n.substr(7)}, {"Accept-Encoding", "gzip, deflate, br"}};
  const Headers s_host = {{"Host", s.substr(7)}, {"Accept-Encoding", "gzip, deflate, br"}};

  Station station;
  station.id = "st";
  // The padding, path and query must not show up in origin or referer. The user id goes out
  // trimmed as 7, and the cookie loses its "Cookie:" label and the theme pair, which leaves
  // session=s3ss10n.
  station.baseUrl = " " + n + "/console/log?p=1 ";
  station.newApiUser = " 7 ";
  station.cookie = "Cookie: session=s3ss10n; theme=dark";
  Station bare = station;
  // Blank includes the ideographic space U+3000. Both fields then count as absent: neither
  // new-api-user nor cookie is sent, not even with an empty value.
  bare.newApiUser = " \u3000";
  bare.cookie = "  ";
  Station bearer;
  bearer.baseUrl = s + "/dashboard";
  // The saved text already has its scheme, and the authorization header must hold it once.
  bearer.cookie = "Bearer tok-1";

  struct Case {
    const char* name;
    std::function<void()> run;
    testing::FakeStation* server;
    std::string request_line;
    Headers headers;
    std::string body = "";
  };
  // Content-Length counts the bytes of the compact body, so it changes with the credentials: the
  // space kept after secret is one of the 41, and the one kept before secret is one of the 50.
  const Case cases[] = {
      {"newapi sign-in", [&] { (void)login_newapi_station(context, n + "/login?x=1", " alice ", "secret "); },
       &newapi.server(), "POST /api/user/login?turnstile= HTTP/1.1",
       n_host + Headers{{"accept", "application/json, text/plain, */*"},
                        {"accept-language", "zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6"},
                        {"cache-control", "no-store"},
                        {"pragma", "no-cache"},
                        {"origin", n},
                        {"referer", n + "/login"},
                        {"content-type", "application/json"},
                        {"user-agent", ua},
                        {"Content-Length", "41"}},
       // Compact, keys in byte order, the name trimmed, the password as typed.
       R"({"password":"secret ","username":"alice"})"},
      {"newapi request with a session",
       [&] {
         auto client = net::build_http_client();
         (void)providers::request_json(*client, n + "/api/user/self", station);
       },
       &newapi.server(), "GET /api/user/self HTTP/1.1",
       n_host + browser_set(n) + Headers{{"new-api-user", "7"}, {"cookie", "session=s3ss10n"}}},
      {"newapi request without a session",
       [&] {
         auto client = net::build_http_client();
         (void)providers::request_json(*client, n + "/api/status", bare);
       },
       &newapi.server(), "GET /api/status HTTP/1.1", n_host + browser_set(n)},
      {"sub2api sign-in", [&] { (void)login_sub2api(context, s + "/login", " alice@example.com ", " secret"); },
       &sub2api.server(), "POST /api/v1/auth/login HTTP/1.1",
       s_host + Headers{{"accept", "application/json, text/plain, */*"},
                        {"accept-language", "zh"},
                        {"content-type", "application/json"},
                        {"Content-Length", "50"}},
       R"({"email":"alice@example.com","password":" secret"})"},
      {"sub2api request", [&] { (void)fetch_sub2api_info(context, bearer, AppSettings{}); }, &sub2api.server(),
       "GET /api/v1/auth/me?timezone=Asia%2FShanghai HTTP/1.1",
       s_host + Headers{{"accept", "application/json, text/plain, */*"},
                        {"accept-language", "zh"},
                        {"authorization", "Bearer tok-1"}}},
  };
  for (const auto& c : cases) {
    // The cases share two servers. Without this, requests[0] would still be the request of an
    // earlier case.
    c.server->clear_requests();
    c.run();
    const auto requests = c.server->requests();
    ASSERT_FALSE(requests.empty()) << c.name;
    EXPECT_EQ(requests[0].request_line, c.request_line) << c.name;
    // Vector equality also catches an extra, repeated or reordered header and a name in another
    // letter case.
    EXPECT_EQ(requests[0].headers, c.headers) << c.name;
    EXPECT_EQ(requests[0].body, c.body) << c.name;
  }
}

TEST(WireHeaders, AnInjectedLineBreakSendsNothing) {
  testing::FakeNewApiStation newapi;
  Station station;
  station.baseUrl = newapi.origin();
  // Written out as it stands, this value would end its own header line and start a second one,
  // x-evil.
  station.newApiUser = "7\r\nx-evil: 1";
  station.cookie = "session=a";
  auto client = net::build_http_client();
  const auto result = providers::request_json(*client, newapi.origin() + "/api/user/self", station);
  ASSERT_FALSE(result);
  // The failure arises while the request is being built, and its text names the address but not
  // the rejected value.
  EXPECT_EQ(net::failure_text(result.error()), "builder error for url (" + newapi.origin() + "/api/user/self)");
  EXPECT_TRUE(newapi.server().requests().empty());
}

} // namespace
} // namespace quorvella::providers
