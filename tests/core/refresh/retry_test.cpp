#include "core/providers/session_rules.h"
#include "core/refresh/retry.h"
#include "support/fixed_clock.h"
#include "support/recording_sleeper.h"
#include "support/scripted_provider.h"

#include <gtest/gtest.h>

namespace quorvella::refresh {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedProvider;
using Calls = std::vector<std::string>;
using Sleeps = std::vector<std::chrono::milliseconds>;

Station station(std::string kind, std::string mode, std::string cookie, std::string user) {
  Station s;
  s.id = "s1";
  s.name = "站";
  s.baseUrl = "https://relay.example/path";
  s.stationType = json::Named<StationType>(std::move(kind));
  s.authMode = json::Named<AuthMode>(std::move(mode));
  s.loginUsername = "me";
  s.loginPassword = "pw";
  s.cookie = std::move(cookie);
  s.newApiUser = std::move(user);
  return s;
}

// Fetches fail with the scripted texts in turn (an empty text succeeds); sign-ins fail while `login_error` is set.
struct Script {
  std::vector<std::string> fetch_errors;
  std::string login_error = {};
};

TEST(RefreshStationWithRetry, CallsSignInAndFetchAsTheStationNeeds) {
  struct Case {
    const char* name;
    Station input;
    Script script;
    Calls calls;
    Sleeps sleeps;
    bool success;
  };
  const std::string unauthorized = "HTTP 401 Unauthorized\nhttps://relay.example/api/user/self\n{}";
  const Case cases[] = {
      {"manual mode fetches three times and never signs in",
       station("newapi", "manual", "c", "1"),
       {{unauthorized, unauthorized, unauthorized}},
       {"fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       false},
      {"stored session: one fetch", station("newapi", "login", "c", "1"), {{""}}, {"fetch s1"}, {}, true},
      {"newapi without a user id signs in first in every attempt",
       station("newapi", "login", "c", " "),
       {{"boom", "boom", "boom"}},
       {"login s1", "fetch s1", "login s1", "fetch s1", "login s1", "fetch s1"},
       {800ms, 800ms},
       false},
      {"empty kind counts as newapi", station("", "login", "", ""), {{""}}, {"login s1", "fetch s1"}, {}, true},
      {"401 leads to one fresh sign-in and one more fetch",
       station("newapi", "login", "c", "1"),
       {{unauthorized, ""}},
       {"fetch s1", "login s1", "fetch s1"},
       {},
       true},
      {"sub2api with only blanks and quotes as token signs in first",
       station("sub2api", "login", " \"' ", ""),
       {{""}},
       {"login s1", "fetch s1"},
       {},
       true},
      {"deepseek never signs in again after a sign-in failure text",
       station("deepseek", "login", "expired", ""),
       {{unauthorized, unauthorized, unauthorized}},
       {"fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       false},
      {"success in the third attempt after pauses of 800 ms",
       station("newapi", "login", "c", "1"),
       {{"boom", "boom", ""}},
       {"fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       true},
      {"at most six sign-ins and six fetches",
       station("newapi", "login", "", ""),
       {{unauthorized, unauthorized, unauthorized, unauthorized, unauthorized, unauthorized}},
       {"login s1", "fetch s1", "login s1", "fetch s1", "login s1", "fetch s1", "login s1", "fetch s1", "login s1",
        "fetch s1", "login s1", "fetch s1"},
       {800ms, 800ms},
       false},
      {"a failing sign-in ends each attempt before any fetch",
       station("sub2api", "login", "", ""),
       {{}, "登录失败 HTTP 500 x"},
       {"login s1", "login s1", "login s1"},
       {800ms, 800ms},
       false},
      {"unknown kind: no sign-in, the provider's refusal three times",
       station("NewAPI", "login", "", ""),
       {{"不支持的站点类型: NewAPI", "不支持的站点类型: NewAPI", "不支持的站点类型: NewAPI"}},
       {"fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       false},
  };
  for (const auto& c : cases) {
    ScriptedProvider provider;
    std::size_t fetches = 0;
    provider.on_fetch = [&](const Station& s, const AppSettings&) -> std::expected<BalanceSnapshot, std::string> {
      const std::string error = fetches < c.script.fetch_errors.size() ? c.script.fetch_errors[fetches] : "";
      ++fetches;
      if (!error.empty())
        return std::unexpected(error);
      return ScriptedProvider::success_snapshot(s.id, 10);
    };
    if (!c.script.login_error.empty())
      provider.on_login = [&](const Station&) -> std::expected<Station, std::string> {
        return std::unexpected(c.script.login_error);
      };
    testing::RecordingSleeper sleeper;
    auto clock = testing::FixedClock::at_unix_secs(1'800'000'000);
    runtime::Runtime runtime({.clock = &clock, .sleeper = &sleeper});
    const auto result = refresh_station_with_retry(provider, runtime, c.input, AppSettings{});
    EXPECT_EQ(provider.calls(), c.calls) << c.name;
    EXPECT_EQ(sleeper.sleeps(), c.sleeps) << c.name;
    EXPECT_EQ(result.snapshot.status.text(), c.success ? "success" : "failed") << c.name;
    if (!c.success) {
      EXPECT_EQ(result.station, c.input) << c.name << ": a failed result keeps the input station";
      EXPECT_EQ(result.snapshot.fetchedAt, 1'800'000'000) << c.name;
    }
  }
}

TEST(RefreshStationWithRetry, ASuccessCarriesTheStationThatProducedIt) {
  ScriptedProvider provider;
  testing::RecordingSleeper sleeper;
  runtime::Runtime runtime({.sleeper = &sleeper});
  const auto result = refresh_station_with_retry(provider, runtime, station("newapi", "login", "", ""), {});
  EXPECT_EQ(result.station.cookie, "fresh");
  EXPECT_EQ(result.station.newApiUser, "1");
  EXPECT_EQ(result.snapshot.currentBalance, 100);
}

TEST(RefreshStationWithRetry, TheFailedMessageEndsWithTheLastError) {
  struct Case {
    const char* name;
    std::vector<std::string> errors;
    std::string shown;
  };
  const Case cases[] = {
      {"a short last error shows the whole composed text",
       {"first", "second", "短错"},
       "获取站点信息失败，已自动重试2次：短错"},
      {"a long last error goes through the rules",
       {"x", "y", "HTTP 502 Bad Gateway\nbody"},
       "站点服务异常，请稍后重试"},
  };
  for (const auto& c : cases) {
    ScriptedProvider provider;
    std::size_t n = 0;
    provider.on_fetch = [&](const Station&, const AppSettings&) -> std::expected<BalanceSnapshot, std::string> {
      return std::unexpected(c.errors[n++]);
    };
    testing::RecordingSleeper sleeper;
    runtime::Runtime runtime({.sleeper = &sleeper});
    const auto result = refresh_station_with_retry(provider, runtime, station("newapi", "manual", "c", "1"), {});
    EXPECT_EQ(result.snapshot.errorMessage, c.shown) << c.name;
  }
}

TEST(IsAuthFailure, MatchesSignInWordsForStationsThatCanSignIn) {
  struct Case {
    const char* name;
    Station station;
    std::string error;
    bool auth;
  };
  const Case cases[] = {
      {"http 401 in any case", station("newapi", "login", "c", "1"), "HTTP 401 Unauthorized", true},
      {"forbidden", station("sub2api", "login", "t", ""), "FORBIDDEN", true},
      {"登录 anywhere", station("newapi", "login", "c", "1"), "登录失败 HTTP 500", true},
      {"other errors", station("newapi", "login", "c", "1"), "HTTP 500 Internal Server Error", false},
      {"manual mode", station("newapi", "manual", "c", "1"), "HTTP 401", false},
      {"deepseek", station("deepseek", "login", "t", ""), "HTTP 401", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(providers::is_auth_failure(c.station, c.error), c.auth) << c.name;
}

} // namespace
} // namespace quorvella::refresh
