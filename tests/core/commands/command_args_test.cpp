/*
 * Runs the three argument readers over small JSON objects and compares the value read, or the
 * refusal text, with a table. They differ on null and on an absent key: required_arg refuses both
 * with different texts, optional_arg takes both as no value, and nullable_arg accepts null but
 * refuses an absent key. Three lambdas turn the differently typed results into one text form, so a
 * single loop can check them.
 */
#include "core/commands/command_args.h"

#include <gtest/gtest.h>

namespace quorvella::commands {
namespace {

json::Value args(std::string_view text) {
  // The parse result is dereferenced unchecked, so the text given here must be valid JSON.
  return *json::parse_value(text);
}

TEST(CommandArgs, RefuseMissingAndMistypedArgumentsWithTheShellsTexts) {
  struct Case {
    const char* args;
    std::function<std::expected<std::string, std::string>(const json::Value&)> read;
    std::string expected; // the value read, or the refusal
  };
  auto text = [](const char* key) {
    // The key is captured by value because the returned reader outlives this call.
    return [key](const json::Value& a) -> std::expected<std::string, std::string> {
      return required_arg<std::string>(a, "delete_station", key);
    };
  };
  auto flag = [](const json::Value& a) -> std::expected<std::string, std::string> {
    auto v = optional_arg<bool>(a, "snap_to_edge", "autoHide");
    if (!v)
      return std::unexpected(v.error());
    // *v is the optional and **v the boolean inside it, so a given false reads "false" and not
    // "not given".
    return *v ? (**v ? "true" : "false") : "not given";
  };
  auto bound = [](const json::Value& a) -> std::expected<std::string, std::string> {
    auto v = nullable_arg<std::string>(a, "set_bound", "size");
    if (!v)
      return std::unexpected(v.error());
    return v->value_or("none");
  };
  const Case cases[] = {
      {R"({"id":"a","other":1})", text("id"), "a"},
      {R"({})", text("id"),
       "invalid args `id` for command `delete_station`: command delete_station missing required key id"},
      {R"({"id":null})", text("id"),
       "invalid args `id` for command `delete_station`: invalid type: null, expected a string"},
      {R"({"id":7})", text("id"),
       "invalid args `id` for command `delete_station`: invalid type: integer `7`, expected a string"},
      {R"({"Id":"a"})", text("id"),
       "invalid args `id` for command `delete_station`: command delete_station missing required key id"},
      {R"({})", flag, "not given"},
      {R"({"autoHide":null})", flag, "not given"},
      {R"({"autoHide":true})", flag, "true"},
      {R"({"autoHide":"yes"})", flag,
       "invalid args `autoHide` for command `snap_to_edge`: invalid type: string \"yes\", expected a boolean"},
      {R"({"size":null})", bound, "none"},
      {R"({"size":"s"})", bound, "s"},
      {R"({})", bound, "invalid args `size` for command `set_bound`: command set_bound missing required key size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto got = c.read(args(c.args));
    EXPECT_EQ(got ? *got : got.error(), c.expected);
  }
}

} // namespace
} // namespace quorvella::commands
