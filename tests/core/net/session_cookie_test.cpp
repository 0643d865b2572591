/*
 * Checks how the session pair is picked from a list of Set-Cookie values and which failure is
 * reported when there is none. Each row holds either the expected pair or the expected failure
 * text in one field, so successes and failures run through the same loop.
 */
#include "core/net/session_cookie.h"
#include "support/failure_text.h"

#include <gtest/gtest.h>

namespace quorvella::net {
namespace {

TEST(ExtractSessionCookie, FirstSessionPairOfAnyValue) {
  struct Case {
    const char* name;
    std::vector<std::string> values;
    std::string result; // the pair, or the failure's text
  };
  // The cookie name is matched whole and by case. A tab passes as header text, while a control
  // byte such as \x01 or bytes outside ASCII make the value invalid. If no session turns up, an
  // invalid value seen on the way changes the failure from the missing-cookie text to the
  // conversion text.
  const Case cases[] = {
      {"second value", {"theme=dark; Path=/", "session=abc; Path=/; HttpOnly"}, "session=abc"},
      {"behind another pair", {"lang=zh; session=xyz"}, "session=xyz"},
      {"behind attributes, spaces trimmed", {"a=1; Path=/;   session=q1 ;Secure"}, "session=q1"},
      {"first one wins", {"session=one", "session=two"}, "session=one"},
      {"empty value", {"session=; Path=/"}, "session="},
      {"capital S is another cookie", {"Session=abc"}, "登录成功但未返回 session cookie"},
      {"prefix of another name", {"xsession=abc"}, "登录成功但未返回 session cookie"},
      {"no set-cookie at all", {}, "登录成功但未返回 session cookie"},
      {"tab is header text", {"session=a\tb"}, "session=a\tb"},
      // A value that is no header text is skipped: it must not hide the session after it.
      {"invalid value before the session", {"name=\xe4\xb8\xad", "session=ok"}, "session=ok"},
      {"invalid value and no session", {"x=1", "name=\x01"}, "failed to convert header to a str"},
      {"session inside an invalid value is not used", {"session=\xff"}, "failed to convert header to a str"},
  };
  for (const auto& c : cases) {
    const auto got = extract_session_cookie(c.values);
    // Both outcomes are turned into a string, so a row that fails unexpectedly shows its failure
    // text in the test output.
    EXPECT_EQ(got ? *got : failure_text(got.error()), c.result) << c.name;
  }
}

} // namespace
} // namespace quorvella::net
