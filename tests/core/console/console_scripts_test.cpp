/*
 * Pins the text of the scripts that a console page runs: a shared body followed by a call whose
 * arguments carry one station's values. Each expected call is written out in full and cut off the
 * end of the generated text by `body_of`, so no copy of the body is needed here. What is left must
 * be equal for NewAPI, Sub2API and DeepSeek, which shows that the values enter through the
 * arguments alone. The link guard is split in the same way, and its body is checked for a marker
 * and its last characters. Strings are compared; no script is run.
 */
#include "core/console/console_scripts.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvella::console {
namespace {

struct Case {
  const char* what;
  SessionScript script;
  std::string origin;
  std::string call; // the arguments the body is called with, exactly
};

// What precedes the call: the body from the .js file.
std::string body_of(const std::string& text, const std::string& call) {
  // The call stands at the end, so a mismatch prints the last 400 characters instead of the whole
  // text. EXPECT is used because GoogleTest's ASSERT macros return without a value and do not
  // compile in a function that returns a string.
  EXPECT_TRUE(text.ends_with(call)) << text.substr(text.size() > 400 ? text.size() - 400 : 0);
  // `min` keeps the unsigned subtraction from wrapping: a text of 10 characters and a call of 30
  // give 10 - 10 = 0, so the body is empty.
  return text.substr(0, text.size() - std::min(text.size(), call.size()));
}

// An entry holds the storage, the key, the value and a flag that lets the page skip a blank value.
// The flag goes with the field, not with the value: `new-api-user` carries true for "7" as it does
// for " ".
TEST(ConsoleScripts, SessionScriptsCallTheOneBodyWithTheirExactValues) {
  const Case cases[] = {
      {"NewAPI: values kept exact, quotes, backslashes, line breaks and non-ASCII escaped only as JSON does",
       build_newapi_console_script("https://a.example/path/x?q=1", "session=a\"b\\c", "7", "{\"id\":7}",
                                   "{\"quota_per_unit\":500000}", "USD", "500000", "站点\n\"名\"\t"),
       "https://a.example",
       "(\"NewAPI\", \"https://a.example\", \"https://a.example/console\", ["
       "[\"cookie\", \"\", \"session=a\\\"b\\\\c\", false], "
       "[\"localStorage\", \"new-api-user\", \"7\", true], "
       "[\"localStorage\", \"user\", \"{\\\"id\\\":7}\", true], "
       "[\"localStorage\", \"status\", \"{\\\"quota_per_unit\\\":500000}\", true], "
       "[\"localStorage\", \"quota_display_type\", \"USD\", true], "
       "[\"localStorage\", \"quota_per_unit\", \"500000\", true], "
       "[\"localStorage\", \"system_name\", \"站点\\n\\\"名\\\"\\t\", true]]);"},
      {"NewAPI: blank values are embedded as they are and marked to be skipped by the page",
       build_newapi_console_script("http://127.0.0.1:8080", "session=x", " ", "null", "null", "USD", "500000", ""),
       "http://127.0.0.1:8080",
       "(\"NewAPI\", \"http://127.0.0.1:8080\", \"http://127.0.0.1:8080/console\", ["
       "[\"cookie\", \"\", \"session=x\", false], "
       "[\"localStorage\", \"new-api-user\", \" \", true], "
       "[\"localStorage\", \"user\", \"null\", true], "
       "[\"localStorage\", \"status\", \"null\", true], "
       "[\"localStorage\", \"quota_display_type\", \"USD\", true], "
       "[\"localStorage\", \"quota_per_unit\", \"500000\", true], "
       "[\"localStorage\", \"system_name\", \"\", true]]);"},
      {"NewAPI: an address without scheme is reduced to its https origin",
       build_newapi_console_script("Relay.Example:8443/console/", "", "", "", "", "", "", ""),
       "https://relay.example:8443",
       "(\"NewAPI\", \"https://relay.example:8443\", \"https://relay.example:8443/console\", ["
       "[\"cookie\", \"\", \"\", false], "
       "[\"localStorage\", \"new-api-user\", \"\", true], "
       "[\"localStorage\", \"user\", \"\", true], "
       "[\"localStorage\", \"status\", \"\", true], "
       "[\"localStorage\", \"quota_display_type\", \"\", true], "
       "[\"localStorage\", \"quota_per_unit\", \"\", true], "
       "[\"localStorage\", \"system_name\", \"\", true]]);"},
      {"Sub2API after a sign-in: refresh token and expiry",
       build_sub2api_console_script("https://s.example/login", "tok\"1", "{\"email\":\"a@b\"}", "ref", 1700000000123),
       "https://s.example",
       "(\"Sub2API\", \"https://s.example\", \"https://s.example/dashboard\", ["
       "[\"localStorage\", \"auth_token\", \"tok\\\"1\", false], "
       "[\"localStorage\", \"auth_user\", \"{\\\"email\\\":\\\"a@b\\\"}\", false], "
       "[\"localStorage\", \"refresh_token\", \"ref\", true], "
       "[\"localStorage\", \"token_expires_at\", 1700000000123, false]]);"},
      {"Sub2API with a token typed by hand: no refresh token, a negative expiry as plain digits",
       build_sub2api_console_script("https://s.example", "tok", "{}", "", -5), "https://s.example",
       "(\"Sub2API\", \"https://s.example\", \"https://s.example/dashboard\", ["
       "[\"localStorage\", \"auth_token\", \"tok\", false], "
       "[\"localStorage\", \"auth_user\", \"{}\", false], "
       "[\"localStorage\", \"refresh_token\", \"\", true], "
       "[\"localStorage\", \"token_expires_at\", -5, false]]);"},
      {"DeepSeek: the cleaned token in one compact object, local then session storage",
       build_deepseek_console_script("https://platform.example", " 'Bearer abc' "), "https://platform.example",
       "(\"DeepSeek\", \"https://platform.example\", \"https://platform.example/usage\", ["
       "[\"localStorage\", \"userToken\", \"{\\\"__version\\\":\\\"0\\\",\\\"value\\\":\\\"abc\\\"}\", false], "
       "[\"sessionStorage\", \"userToken\", \"{\\\"__version\\\":\\\"0\\\",\\\"value\\\":\\\"abc\\\"}\", false]]);"},
  };
  std::string first_body;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.script.expected_origin, c.origin);
    const std::string body = body_of(c.script.text, c.call);
    EXPECT_TRUE(body.starts_with("// ")) << body.substr(0, 80);
    // The body has to close with "})" so that the argument list cut off after it is a call of what
    // the body defines.
    EXPECT_TRUE(body.ends_with("})")) << body.substr(body.size() > 80 ? body.size() - 80 : 0);
    if (first_body.empty())
      first_body = body;
    EXPECT_EQ(body, first_body) << "every kind runs the same body";
  }
}

// Names reach the script as string literals: a line break in a name must come out as a backslash
// and an n, since a raw one would end the literal. Empty values still give two arguments, ("",
// "").
TEST(ConsoleScripts, LinkGuardIsCalledWithTheOriginAndTheExactName) {
  const struct {
    std::string origin, name, call;
  } cases[] = {
      {"https://a.example", "我的站", "(\"https://a.example\", \"我的站\");"},
      {"http://127.0.0.1:9", " \"q\"\\ \n", "(\"http://127.0.0.1:9\", \" \\\"q\\\"\\\\ \\n\");"},
      {"", "", "(\"\", \"\");"},
  };
  for (const auto& c : cases) {
    const std::string text = build_console_link_guard_script(c.origin, c.name);
    const std::string body = body_of(text, c.call);
    // The marker shows that the guard's own code came along and that the text is more than the
    // call.
    EXPECT_NE(body.find("__QV_FORM_NAV"), std::string::npos);
    EXPECT_TRUE(body.ends_with("})"));
  }
}

} // namespace
} // namespace quorvella::console
