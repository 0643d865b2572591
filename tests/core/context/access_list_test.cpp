/*
 * Checks the rules that decide which window may run which command, which links may be opened, and
 * how name patterns match. check_access and check_opener_url are run against default_access_list,
 * so a change to the shipped list shows up here as well as a change to the logic. Both give a
 * result that is true when allowed and otherwise carries the refusal text, which the tests compare
 * word for word. glob_match is tested by itself, without a list.
 */
#include "core/context/access_list.h"

#include <gtest/gtest.h>

namespace quorvella::context {
namespace {

TEST(AccessList, DecidesEveryCallByWindowOriginFrameAndCommand) {
  struct Case {
    const char* label;
    const char* origin;
    bool main_frame;
    const char* command;
    const char* refusal; // nullptr: allowed
  };
  const char* app = "quorvella://localhost";
  const char* site = "https://station.example";
  const Case cases[] = {
      // Program commands: the six windows of the application origin.
      {"main", app, true, "get_app_data", nullptr},
      {"low-balance-alert", app, true, "refresh_all", nullptr},
      {"widget", app, true, "confirm_open_external_url", nullptr},
      {"main", site, true, "get_app_data",
       "command get_app_data refused: not allowed from origin https://station.example"},
      {"main", "quorvella://localhost:8080", true, "get_app_data",
       "command get_app_data refused: not allowed from origin quorvella://localhost:8080"},
      {"main", app, false, "get_app_data", "command get_app_data refused: calls from a sub-frame are not accepted"},
      // Console windows: the link confirmation and nothing else, never from a sub-frame.
      {"console-42", site, true, "confirm_open_external_url", nullptr},
      {"console-42", site, true, "get_app_data", "command get_app_data refused: not allowed in window console-42"},
      {"console-42", site, true, "plugin:opener|open_url",
       "command plugin:opener|open_url refused: not allowed in window console-42"},
      {"console-42", site, false, "confirm_open_external_url",
       "command confirm_open_external_url refused: calls from a sub-frame are not accepted"},
      // A window that is none of the six.
      {"Main", app, true, "get_app_data", "command get_app_data refused: not allowed in window Main"},
      {"", app, true, "plugin:app|version", "command plugin:app|version refused: not allowed in window "},
      // Granted shell commands: the six windows, local pages only.
      {"widget", app, true, "plugin:window|start_dragging", nullptr},
      {"security-notice", app, true, "plugin:window|set_max_size", nullptr},
      {"main", app, true, "plugin:fs|write_text_file", nullptr},
      {"update", app, true, "plugin:opener|open_url", nullptr},
      {"main", site, true, "plugin:dialog|open",
       "command plugin:dialog|open refused: not allowed from origin https://station.example"},
      // Shell commands without a grant, and names that only look like one.
      {"main", app, true, "plugin:window|set_position", "Command plugin:window|set_position not found"},
      {"main", app, true, "plugin:window|set_always_on_top", "Command plugin:window|set_always_on_top not found"},
      {"main", app, true, "plugin:App|version", "Command plugin:App|version not found"},
      {"main", app, true, "plugin:app|version ", "Command plugin:app|version  not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.origin + " " + c.command);
    auto verdict = check_access(default_access_list(), {c.label, c.origin, c.main_frame}, c.command);
    // When a call is let through although a refusal was expected, the word "allowed" stands in for
    // the error, because a successful verdict has none to read.
    if (c.refusal)
      EXPECT_EQ(verdict ? "allowed" : verdict.error(), c.refusal);
    else
      EXPECT_TRUE(verdict) << verdict.error();
  }
}

TEST(AccessList, OpenerTakesOnlyWebMailAndTelephoneLinks) {
  // The link must begin with the scheme in small letters, at its very first character. A leading
  // blank, capitals or a single slash after https: are therefore refused, as is empty text.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a?b", true},
      {"http://x", true},
      {"mailto:a@b.c", true},
      {"tel:+861234", true},
      {"file:///etc/passwd", false},
      {"ftp://x", false},
      {"javascript:alert(1)", false},
      {"HTTPS://example.com", false},
      {" https://x", false},
      {"https:/x", false},
      {"", false},
  };
  for (auto [url, allowed] : cases)
    EXPECT_EQ(bool(check_opener_url(default_access_list(), url)), allowed) << url;
  EXPECT_EQ(check_opener_url(default_access_list(), "ftp://x").error(),
            "link ftp://x refused: only http, https, mailto and tel links can be opened");
}

TEST(AccessList, GlobMatchesStarsAnywhere) {
  // A pattern must cover the whole text, so "main" does not match "mains". In "a*b*c" against
  // "aXbYc" the stars take X and Y; against "aXbY" nothing is left for the final c. A star may
  // also match nothing, while an empty pattern does not match "x".
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"main", "main", true},
      {"main", "mains", false},
      {"console-*", "console-1", true},
      {"*-alert", "low-balance-alert", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*", "", true},
      {"", "x", false},
  };
  for (auto [pattern, text, match] : cases)
    EXPECT_EQ(glob_match(pattern, text), match) << pattern << " " << text;
}

} // namespace
} // namespace quorvella::context
