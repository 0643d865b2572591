/*
 * Checks the calls that choose a provider by a station's stored kind: fetching, signing in, and
 * making sure a session exists. Fake servers play the station and DeepSeek's own origins and
 * record what reaches them, so the record shows which provider ran. A test builds a Station in the
 * fixture, routes the replies it needs, makes the call, then compares the returned station,
 * snapshot or error text. Records pile up between calls, so loops that look at requests clear them
 * before each case.
 */
#include "core/providers/dispatch.h"
#include "support//fake_deepseek.h"
#include "support/failure_text.h"
#include "support/fake_newapi.h"
#include "support/fake_station.h"
#include "support/fake_sub2api.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvella::providers {
namespace {

using testing::FakeReply;
using testing::FakeStation;

class DispatchTest : public ::testing::Test {
protected:
  // The values are chosen so that a change shows. The base URL has a path and query that sign-in
  // cuts to the origin, the old cookie and user id must be replaced, and the padded login name and
  // the interval of 77 must come back as they were.
  Station station(std::string kind, std::string mode = "login") const {
    Station s{};
    s.id = "st-1";
    s.name = "";
    s.baseUrl = site.url("/console/topup?x=1");
    s.stationType = json::Named<StationType>(std::move(kind));
    s.authMode = json::Named<AuthMode>(std::move(mode));
    s.loginUsername = " user@example.com ";
    s.loginPassword = "pw";
    s.cookie = "old-cookie";
    s.newApiUser = "old-user";
    s.refreshIntervalSec = 77;
    return s;
  }

  // Signs the station's kind in successfully, each with a display name `name`.
  void accept_sign_ins(const std::string& name) {
    // The name goes into the JSON text unescaped, so a caller must pass text that is already valid
    // inside a JSON string. Of the cookie line, sign-in should keep just "session=abc", without
    // the attributes.
    site.route("POST", "/api/user/login",
               FakeReply::json(R"({"success":true,"message":"","data":{"id":7,"display_name":")" + name + R"("}})")
                   .set_cookie("session=abc; Path=/; HttpOnly"));
    // The token arrives with its "Bearer " scheme; the stored cookie is expected to be the bare
    // "sub-tok".
    site.route(
        "POST", "/api/v1/auth/login",
        FakeReply::json(R"({"code":0,"message":"ok","data":{"access_token":"Bearer sub-tok","user":{"username":")" +
                        name + R"("}}})"));
    // The token is wrapped in spaces and single quotes, and the stored one must be free of both.
    // DeepSeek's reply has no display name here, so the name is sent as the account id.
    deepseek.platform.route(
        "POST", "/auth-api/v0/users",
        FakeReply::json(R"({"data":{"biz_data":{"user":{"token":" 'ds-token' ","id":")" + name + R"("}}}})"));
  }

  // Sums the fixture's four fake servers, so 0 proves that a call stayed away from the station and
  // from DeepSeek alike.
  std::size_t requests_anywhere() const {
    return site.requests().size() + deepseek.platform.requests().size() + deepseek.chat.requests().size() +
           deepseek.api.requests().size();
  }

  testing::FixedClock clock = testing::FixedClock::at_unix_secs(1709827199);
  FakeStation site;
  testing::FakeDeepSeek deepseek;
  // Members are built in the order of declaration, and the context is made from the two fakes
  // above it, so it has to stay below them.
  ProviderContext ctx = deepseek.context(clock);
  AppSettings settings{};
};

TEST_F(DispatchTest, FetchGoesToTheProviderOfTheStoredKind) {
  struct Case {
    const char* kind;
    std::string first_path_prefix; // of the station's own requests; empty: none at the station
  };
  // An empty kind counts as newapi.
  const Case cases[] = {{"", "/api/"}, {"newapi", "/api/"}, {"sub2api", "/api/v1/"}, {"deepseek", ""}};
  for (const auto& c : cases) {
    site.clear_requests();
    deepseek.api.clear_requests();
    const auto result = fetch_station_info(ctx, station(c.kind, "manual"), settings);
    ASSERT_FALSE(result) << c.kind; // nothing is routed: every fake answers 404
    EXPECT_TRUE(net::failure_text(result.error()).starts_with("HTTP 404 Not Found ")) << result.error();
    const auto at_site = site.requests();
    if (c.first_path_prefix.empty()) {
      EXPECT_TRUE(at_site.empty()) << "DeepSeek is never reached at its baseUrl";
      EXPECT_EQ(deepseek.api.requests_to("/user/balance").size(), 1u);
    } else {
      ASSERT_FALSE(at_site.empty()) << c.kind;
      EXPECT_TRUE(at_site[0].path.starts_with(c.first_path_prefix)) << c.kind << ": " << at_site[0].path;
      // "/api/v1/" also begins with "/api/", so the prefix check above would accept a newapi
      // station sent to the sub2api provider. This comparison tells the two apart.
      EXPECT_EQ(at_site[0].path.starts_with("/api/v1/"), std::string(c.kind) == "sub2api") << c.kind;
      EXPECT_TRUE(deepseek.api.requests().empty()) << c.kind;
    }
  }
}

TEST_F(DispatchTest, UnknownKindsFailWithoutARequest) {
  // Kinds match exactly: a different case or a stray space makes the kind unknown instead of being
  // corrected.
  for (const char* kind : {"NewAPI", " newapi", "deepseek ", "onehub", "Sub2API"}) {
    // The kind is quoted between U+2068 and U+2069, the Unicode marks that isolate a piece of
    // text, so its writing direction can't disturb the rest of the message.
    const std::string want = std::string("不支持的站点类型: \u2068") + kind + "\u2069";
    const auto fetched = fetch_station_info(ctx, station(kind), settings);
    ASSERT_FALSE(fetched) << kind;
    EXPECT_EQ(net::failure_text(fetched.error()), want);
    const auto signed_in = login_station(ctx, station(kind));
    ASSERT_FALSE(signed_in) << kind;
    EXPECT_EQ(net::failure_text(signed_in.error()), want);
    const auto ensured = ensure_station_session(ctx, station(kind));
    ASSERT_TRUE(ensured) << "an unknown kind needs no sign-in";
  }
  EXPECT_EQ(requests_anywhere(), 0u);
}

TEST_F(DispatchTest, SignInWritesTheSessionOfEachKind) {
  accept_sign_ins(" Nick ");
  struct Case {
    const char* kind;
    std::string cookie, new_api_user;
  };
  // The session lands in the same two fields for each kind. newapi stores cookie and user id,
  // sub2api stores its token and clears the old user id, and DeepSeek stores its token with the
  // trimmed account id.
  const Case cases[] = {
      {"", "session=abc", "7"},
      {"newapi", "session=abc", "7"},
      {"sub2api", "sub-tok", ""},
      {"deepseek", "ds-token", "Nick"},
  };
  for (const auto& c : cases) {
    const auto given = station(c.kind);
    const auto s = login_station(ctx, given);
    ASSERT_TRUE(s) << c.kind << ": " << s.error();
    EXPECT_EQ(s->cookie, c.cookie) << c.kind;
    EXPECT_EQ(s->newApiUser, c.new_api_user) << c.kind;
    EXPECT_EQ(s->baseUrl, site.origin()) << c.kind;
    EXPECT_EQ(s->name, "Nick") << c.kind;
    EXPECT_EQ(s->refreshIntervalSec, 77u) << c.kind;
    EXPECT_EQ(s->loginUsername, given.loginUsername) << c.kind;
    EXPECT_EQ(s->stationType, given.stationType) << c.kind;
  }
}

TEST_F(DispatchTest, NameRuleKeepsAnExistingName) {
  struct Case {
    const char* name;
    std::string stored, display, want;
  };
  // Display names are JSON escapes that the station's reply decodes. In the fourth case the CR and
  // the LF each become a space, giving two between "Ni" and "ck", and the outer breaks are
  // trimmed. In the last, 149 + 1 + 50 makes 200 characters.
  const Case cases[] = {
      {"named station keeps its name", "Mine", "Nick", "Mine"},
      {"blank name with blank display name stays", "  ", " ", "  "},
      // The station's words for it: one line, bounded and trimmed like every text a station sends.
      {"blank name takes the display name", "\t", " Nick ", "Nick"},
      {"a display name of lines is one", "", "\\nNi\\r\\nck\\u2028", "Ni  ck"},
      {"a long display name is bounded", "", std::string(300, 'n'), std::string(149, 'n') + "…" + std::string(50, 'n')},
  };
  for (const auto& c : cases) {
    FakeStation s;
    s.route("POST", "/api/user/login",
            FakeReply::json(R"({"success":true,"message":"","data":{"id":7,"display_name":")" + c.display + R"("}})")
                .set_cookie("session=abc"));
    auto given = station("newapi");
    given.baseUrl = s.origin();
    given.name = c.stored;
    const auto result = login_station(ctx, given);
    ASSERT_TRUE(result) << c.name << ": " << result.error();
    EXPECT_EQ(result->name, c.want) << c.name;
  }
}

TEST_F(DispatchTest, FailedSignInReturnsNoStation) {
  site.route("POST", "/api/user/login", FakeReply::json(R"({"success":false,"message":"密码错误"})"));
  const auto given = station("newapi");
  const auto before = given;
  const auto result = login_station(ctx, given);
  ASSERT_FALSE(result);
  EXPECT_EQ(net::failure_text(result.error()), "登录被站点拒绝：\u2068密码错误\u2069。请检查账号密码，或改用手动凭证");
  // A failure comes back through the result alone; the caller's station keeps its full URL and its
  // old cookie.
  EXPECT_EQ(given.baseUrl, before.baseUrl);
  EXPECT_EQ(given.cookie, "old-cookie");
}

TEST_F(DispatchTest, EnsureSessionSignsInOnlyWhenNeeded) {
  accept_sign_ins("Nick");
  struct Case {
    const char* name;
    Station s;
    bool signs_in;
  };
  auto manual = station("newapi", "manual");
  manual.cookie = "";
  auto newapi_no_user = station("newapi");
  newapi_no_user.newApiUser = " ";
  auto deepseek_blank = station("deepseek");
  deepseek_blank.cookie = " ";
  auto sub2api_quotes = station("sub2api");
  sub2api_quotes.cookie = "''";
  // Only the presence of credentials counts, not whether the station would accept them:
  // "old-cookie" passes without a request. A blank user id or a token of bare quotes counts as
  // absent, while manual mode skips sign-in even with no cookie.
  const Case cases[] = {
      {"manual mode with an empty cookie", manual, false},
      {"newapi with its session", station("newapi"), false},
      {"newapi with a cookie but no user id", newapi_no_user, true},
      {"deepseek with a blank token", deepseek_blank, true},
      {"sub2api whose token cleans to nothing", sub2api_quotes, true},
  };
  for (const auto& c : cases) {
    site.clear_requests();
    deepseek.platform.clear_requests();
    const auto result = ensure_station_session(ctx, c.s);
    ASSERT_TRUE(result) << c.name << ": " << result.error();
    EXPECT_EQ(requests_anywhere() > 0, c.signs_in) << c.name;
    // Without a sign-in the station comes back untouched, path and query included; a sign-in
    // reduces its URL to the origin.
    if (!c.signs_in) {
      EXPECT_EQ(result->cookie, c.s.cookie) << c.name;
      EXPECT_EQ(result->baseUrl, c.s.baseUrl) << c.name;
    } else {
      EXPECT_EQ(result->baseUrl, site.origin()) << c.name;
    }
  }
}

// Every kind, signed in and fetched through the one entry, against its fake.
TEST_F(DispatchTest, EveryKindSignsInAndFetches) {
  testing::FakeNewApiStation newapi;
  testing::FakeSub2ApiStation sub2api;
  deepseek.serve_account("ds-platform-token", "Ada", R"({"normal_wallets":[{"currency":"CNY","balance":"42.5"}]})");
  struct Case {
    const char* kind;
    std::string base_url, user, password;
    double balance;
  };
  const Case cases[] = {
      {"", newapi.origin() + "/console", "alice", "secret", 2},
      {"newapi", newapi.origin(), "alice", "secret", 2},
      {"sub2api", sub2api.origin() + "/dashboard", "alice@example.com", "secret", 12.5},
      {"deepseek", site.url("/console"), "ada@example.com", "pw", 42.5},
  };
  // Blank credentials force a sign-in, and its result feeds the fetch, so the session must be
  // stored in the form the fetch reads. DeepSeek's base URL points at the idle site, where a stray
  // request would show up below.
  for (const auto& c : cases) {
    auto s = station(c.kind);
    s.baseUrl = c.base_url;
    s.cookie = "";
    s.newApiUser = "";
    s.loginUsername = c.user;
    s.loginPassword = c.password;
    const auto signed_in = ensure_station_session(ctx, s);
    ASSERT_TRUE(signed_in) << c.kind << ": " << signed_in.error();
    const auto snapshot = fetch_station_info(ctx, *signed_in, settings);
    ASSERT_TRUE(snapshot) << c.kind << ": " << snapshot.error();
    EXPECT_EQ(snapshot->status.text(), "success") << c.kind;
    EXPECT_EQ(snapshot->currentBalance, c.balance) << c.kind;
  }
  EXPECT_TRUE(site.requests().empty()) << "DeepSeek is reached only at its own origins";
}

} // namespace
} // namespace quorvella::providers
