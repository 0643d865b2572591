/*
 * Exercises the two predicates behind automatic sign-in: whether a station can log in by itself,
 * and whether it has to now. Tables of stations built by one helper go through
 * station_can_auto_login and station_needs_login, and a failing row prints its name. The last test
 * takes its expectation from the rules table instead of literals, so the predicate and the station
 * form's rule can't drift apart.
 */
#include "core/providers/session_rules.h"
#include "core/providers/station_rules.h"

#include <gtest/gtest.h>

namespace quorvella::providers {
namespace {

// Kind and mode are wrapped exactly as given, so wrong case, stray blanks and unknown names reach
// the predicates.
Station station(std::string kind, std::string mode, std::string user, std::string password, std::string cookie,
                std::string api_user) {
  Station s{};
  s.stationType = json::Named<StationType>(std::move(kind));
  s.authMode = json::Named<AuthMode>(std::move(mode));
  s.loginUsername = std::move(user);
  s.loginPassword = std::move(password);
  s.cookie = std::move(cookie);
  s.newApiUser = std::move(api_user);
  return s;
}

// Cookie and user id are empty in every row, so a true result can't come from an existing session.
// A user name of blanks is refused even when one is the ideographic space U+3000, but a password
// of two spaces counts.
TEST(SessionRules, CanAutoLoginNeedsKnownKindLoginModeAndCredentials) {
  struct Case {
    const char* name;
    Station s;
    bool can;
  };
  const Case cases[] = {
      {"empty kind counts as newapi", station("", "login", "u", "p", "", ""), true},
      {"newapi", station("newapi", "login", "u", "p", "", ""), true},
      {"sub2api", station("sub2api", "login", "u", "p", "", ""), true},
      {"deepseek", station("deepseek", "login", "u", "p", "", ""), true},
      {"kind case counts", station("DeepSeek", "login", "u", "p", "", ""), false},
      {"kind is not trimmed", station(" newapi", "login", "u", "p", "", ""), false},
      {"unknown kind", station("onehub", "login", "u", "p", "", ""), false},
      {"manual mode", station("newapi", "manual", "u", "p", "", ""), false},
      {"mode case counts", station("newapi", "Login", "u", "p", "", ""), false},
      {"blank user name", station("newapi", "login", " \u3000\t", "p", "", ""), false},
      {"empty password", station("newapi", "login", "u", "", "", ""), false},
      {"blank password is a password", station("newapi", "login", "u", "  ", "", ""), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(station_can_auto_login(c.s), c.can) << c.name;
}

// The "never" rows have no usable session either, yet expect false: a station that can't log in
// automatically must not be reported as needing it. Quotes, backslashes and blanks alone leave no
// sub2api token, whereas deepseek takes two quotes as a token.
TEST(SessionRules, NeedsLoginWhenTheKindsSessionIsMissing) {
  struct Case {
    const char* name;
    Station s;
    bool needs;
  };
  const Case cases[] = {
      {"newapi with session", station("newapi", "login", "u", "p", "session=abc", "42"), false},
      {"newapi without cookie", station("newapi", "login", "u", "p", "  ", "42"), true},
      {"newapi without user id", station("newapi", "login", "u", "p", "session=abc", " "), true},
      {"empty kind without user id", station("", "login", "u", "p", "session=abc", ""), true},
      {"sub2api with token", station("sub2api", "login", "u", "p", "eyJtoken", ""), false},
      {"sub2api token of quotes and blanks", station("sub2api", "login", "u", "p", " '\"\\ ", ""), true},
      {"sub2api ignores the user id", station("sub2api", "login", "u", "p", "tok", ""), false},
      {"deepseek with token", station("deepseek", "login", "u", "p", "tok", ""), false},
      {"deepseek blank token", station("deepseek", "login", "u", "p", "\t \n", "name"), true},
      {"deepseek quotes are a token", station("deepseek", "login", "u", "p", "''", ""), false},
      {"manual mode never", station("newapi", "manual", "u", "p", "", ""), false},
      {"manual deepseek never", station("deepseek", "manual", "u", "p", "", ""), false},
      {"no password never", station("sub2api", "login", "u", "", "", ""), false},
      {"unknown kind never", station("other", "login", "u", "p", "", ""), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(station_needs_login(c.s), c.needs) << c.name;
}

// The user id belongs to a session exactly where the station form asks for it with manual credentials.
TEST(SessionRules, EveryKindLacksASessionWithoutTheUserIdExactlyWhenItsFormAsksForOne) {
  // Walking the name table brings any kind added to it under this test without a new row.
  for (const auto& kind : input::station_type_names) {
    const bool asked = rules(kind.value).needs_user_id;
    EXPECT_EQ(station_needs_login(station(std::string(kind.text), "login", "u", "p", "session=abc", " ")), asked)
        << kind.text;
    // Only the user id differs from the call above, so a true result there can be blamed on
    // nothing else.
    EXPECT_FALSE(station_needs_login(station(std::string(kind.text), "login", "u", "p", "session=abc", "42")))
        << kind.text;
  }
}

} // namespace
} // namespace quorvella::providers
