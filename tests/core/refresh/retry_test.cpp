/*
 * Checks how one station's refresh is retried, which sentence a failed refresh shows, and which
 * failures call for a new sign-in. A scripted provider records sign-ins and fetches in one list
 * while a recording sleeper collects the pauses, so each table row pins the whole sequence of
 * calls. A refresh makes up to three attempts with 800 ms between them. Within an attempt, an
 * expired session can lead to a sign-in and a second fetch without a pause, and after one
 * successful sign-in the refresh does not sign in again.
 */
#include "core/providers/session_rules.h"
#include "core/refresh/retry.h"
#include "support/fake_platform.h"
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

// Kind and mode are taken as text so that rows can pass values such as an empty kind or "NewAPI".
// The fixed id is what makes the recorded calls read "fetch s1" and "login s1".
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

using net::FailureKind;

// Fetches fail with the scripted kinds in turn (nothing succeeds, and so does a fetch past the list); sign-ins fail
// with `login_error` while it is set.
struct Script {
  // Indexed by the number of fetches so far; sign-ins use up no entry.
  std::vector<std::optional<FailureKind>> fetch_errors;
  // The default lets a row give only its fetch errors.
  std::optional<FailureKind> login_error = {};
};

const std::optional<FailureKind> ok = std::nullopt;

TEST(RefreshStationWithRetry, CallsSignInAndFetchAsTheStationNeeds) {
  struct Case {
    const char* name;
    Station input;
    Script script;
    Calls calls;
    Sleeps sleeps;
    bool success;
  };
  // The one kind in this table that can lead to a new sign-in, and then only for a station that
  // signs in by itself.
  const FailureKind unauthorized = FailureKind::session_expired;
  // A passing failure: it uses up an attempt and is followed by a pause, but does not cause a
  // sign-in.
  const FailureKind boom = FailureKind::connection;
  // Take the row with a passing failure after the fresh sign-in. Attempt one fetches, is refused,
  // signs in and fetches again, which fails on the connection. After 800 ms, attempt two fetches
  // with the same session and is refused; as the one sign-in is spent, the refresh ends without a
  // third attempt.
  const Case cases[] = {
      {"manual mode fetches three times and never signs in",
       station("newapi", "manual", "c", "1"),
       {{unauthorized, unauthorized, unauthorized}},
       {"fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       false},
      {"stored session: one fetch", station("newapi", "login", "c", "1"), {{ok}}, {"fetch s1"}, {}, true},
      {"newapi without a user id signs in once, and the later attempts keep that session",
       station("newapi", "login", "c", " "),
       {{boom, boom, boom}},
       {"login s1", "fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       false},
      {"empty kind counts as newapi", station("", "login", "", ""), {{ok}}, {"login s1", "fetch s1"}, {}, true},
      {"401 leads to one fresh sign-in and one more fetch",
       station("newapi", "login", "c", "1"),
       {{unauthorized, ok}},
       {"fetch s1", "login s1", "fetch s1"},
       {},
       true},
      {"the session refused again right after the fresh sign-in ends the refresh",
       station("newapi", "login", "c", "1"),
       {{unauthorized, unauthorized}},
       {"fetch s1", "login s1", "fetch s1"},
       {},
       false},
      {"a passing failure after the fresh sign-in keeps its session for the next attempts",
       station("newapi", "login", "c", "1"),
       {{unauthorized, boom, unauthorized}},
       {"fetch s1", "login s1", "fetch s1", "fetch s1"},
       {800ms},
       false},
      {"sub2api with only blanks and quotes as token signs in first",
       station("sub2api", "login", " \"' ", ""),
       {{ok}},
       {"login s1", "fetch s1"},
       {},
       true},
      {"a 429 ends the attempts at once",
       station("newapi", "manual", "c", "1"),
       {{FailureKind::rate_limited}},
       {"fetch s1"},
       {},
       false},
      {"deepseek never signs in again after a sign-in failure text",
       station("deepseek", "login", "expired", ""),
       {{unauthorized, unauthorized, unauthorized}},
       {"fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       false},
      {"success in the third attempt after pauses of 800 ms",
       station("newapi", "login", "c", "1"),
       {{boom, boom, ok}},
       {"fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       true},
      {"one sign-in per refresh: a session refused right after it is signed in ends the refresh",
       station("newapi", "login", "", ""),
       {{unauthorized, unauthorized, unauthorized, unauthorized, unauthorized, unauthorized}},
       {"login s1", "fetch s1"},
       {},
       false},
      {"a failing sign-in ends each attempt before any fetch",
       station("sub2api", "login", "", ""),
       {{}, FailureKind::service_error},
       {"login s1", "login s1", "login s1"},
       {800ms, 800ms},
       false},
      {"a sign-in the station refuses ends the refresh",
       station("sub2api", "login", "", ""),
       {{}, FailureKind::sign_in_refused},
       {"login s1"},
       {},
       false},
      {"unknown kind: no sign-in, the provider's refusal three times",
       station("NewAPI", "login", "", ""),
       {{FailureKind::unsupported_kind, FailureKind::unsupported_kind, FailureKind::unsupported_kind}},
       {"fetch s1", "fetch s1", "fetch s1"},
       {800ms, 800ms},
       false},
  };
  for (const auto& c : cases) {
    ScriptedProvider provider;
    std::size_t fetches = 0;
    provider.on_fetch = [&](const Station& s,
                            const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
      // A fetch beyond the script succeeds, so a row that expects failure also notices an attempt
      // too many by its status.
      const auto error = fetches < c.script.fetch_errors.size() ? c.script.fetch_errors[fetches] : ok;
      ++fetches;
      if (error)
        return std::unexpected(net::failure_of(*error));
      return ScriptedProvider::success_snapshot(s.id, 10);
    };
    // Without a scripted error the provider's own sign-in stays in place, which succeeds.
    if (c.script.login_error)
      provider.on_login = [&](const Station&) -> std::expected<Station, net::StationFailure> {
        return std::unexpected(net::failure_of(*c.script.login_error));
      };
    testing::RecordingSleeper sleeper;
    auto clock = testing::FixedClock::at_unix_secs(1'800'000'000);
    // The runtime is given the addresses of the clock and the sleeper, so both are declared before
    // it and destroyed after it.
    runtime::Runtime runtime({.clock = &clock, .sleeper = &sleeper});
    const auto result = refresh_station_with_retry(provider, runtime, testing::FakePlatform{}, c.input, AppSettings{});
    EXPECT_EQ(provider.calls(), c.calls) << c.name;
    EXPECT_EQ(sleeper.sleeps(), c.sleeps) << c.name;
    EXPECT_EQ(result.snapshot.status.text(), c.success ? "success" : "failed") << c.name;
    if (!c.success) {
      // Holds even when a sign-in succeeded on the way: the row without a user id signs in, fails
      // three fetches, and still returns the station with cookie "c" and the blank user.
      EXPECT_EQ(result.station, c.input) << c.name << ": a failed result keeps the input station";
      EXPECT_EQ(result.snapshot.fetchedAt, 1'800'000'000) << c.name;
    }
  }
}

// The input has neither cookie nor user id, so both values checked below can only come from the
// sign-in. A caller has to take the returned station to keep that session.
TEST(RefreshStationWithRetry, ASuccessCarriesTheStationThatProducedIt) {
  ScriptedProvider provider;
  testing::RecordingSleeper sleeper;
  runtime::Runtime runtime({.sleeper = &sleeper});
  const auto result =
      refresh_station_with_retry(provider, runtime, testing::FakePlatform{}, station("newapi", "login", "", ""), {});
  EXPECT_EQ(result.station.cookie, "fresh");
  EXPECT_EQ(result.station.newApiUser, "1");
  EXPECT_EQ(result.snapshot.currentBalance, 100);
}

TEST(RefreshStationWithRetry, TheFailedMessageIsTheLastErrorsSentence) {
  struct Case {
    const char* name;
    std::vector<net::StationFailure> errors;
    std::string shown;
  };
  // The kind alone does not carry a status, so it is set by hand.
  net::StationFailure bad_gateway = net::failure_of(FailureKind::service_error);
  bad_gateway.status = 502;
  // In the first row the time-out and the network failure leave no trace in the message; the third
  // and last error alone decides it.
  const Case cases[] = {
      {"a sentence of the program's own is its kind's, after any attempts",
       {net::failure_of(FailureKind::timed_out), net::failure_of(FailureKind::network),
        net::failure_of(FailureKind::sub2api_token_missing)},
       "缺少 Sub2API Bearer Token，请重新登录或手动填写"},
      {"any other kind says what happened", {bad_gateway, bad_gateway, bad_gateway}, "站点服务异常，请稍后重试"},
  };
  for (const auto& c : cases) {
    ScriptedProvider provider;
    std::size_t n = 0;
    provider.on_fetch = [&](const Station&, const AppSettings&) -> std::expected<BalanceSnapshot, net::StationFailure> {
      // Each fetch takes the next entry with no check of the end, so a row needs one error for
      // every attempt made: three here.
      return std::unexpected(c.errors[n++]);
    };
    testing::RecordingSleeper sleeper;
    runtime::Runtime runtime({.sleeper = &sleeper});
    // Manual mode keeps sign-ins out, so the scripted fetch errors are the only ones.
    const auto result = refresh_station_with_retry(provider, runtime, testing::FakePlatform{},
                                                   station("newapi", "manual", "c", "1"), {});
    EXPECT_EQ(result.snapshot.errorMessage, c.shown) << c.name;
  }
}

// Both conditions must hold: the failure is an expired session, and the station is in login mode
// with a kind that can sign in again. The last two rows keep the failure and break the second
// condition, by mode and by kind.
TEST(IsAuthFailure, AnExpiredSessionOfAStationThatSignsInByItself) {
  struct Case {
    const char* name;
    Station station;
    FailureKind kind;
    bool auth;
  };
  const Case cases[] = {
      {"newapi session expired", station("newapi", "login", "c", "1"), FailureKind::session_expired, true},
      {"sub2api session expired", station("sub2api", "login", "t", ""), FailureKind::session_expired, true},
      {"a refusal in the station's words", station("newapi", "login", "c", "1"), FailureKind::request_refused, false},
      {"a sign-in refused", station("newapi", "login", "c", "1"), FailureKind::sign_in_refused, false},
      {"a service error", station("newapi", "login", "c", "1"), FailureKind::service_error, false},
      {"a 403 without words", station("newapi", "login", "c", "1"), FailureKind::unexpected_status, false},
      {"manual mode", station("newapi", "manual", "c", "1"), FailureKind::session_expired, false},
      {"deepseek", station("deepseek", "login", "t", ""), FailureKind::session_expired, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(providers::is_auth_failure(c.station, net::failure_of(c.kind)), c.auth) << c.name;
}

} // namespace
} // namespace quorvella::refresh
