/*
 * Checks how a login reply yields a token and a name to show with it. find_deepseek_token tries
 * known places in the reply first and then falls back on a search through the whole value, which
 * find_token_recursive does within a depth limit. deepseek_display_name picks the name from the
 * fields of a user.
 */
#include "core/providers/deepseek_token_search.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvella::providers {
namespace {

// A text that doesn't parse marks the test as failed and gives a default value, so an empty result
// is never dereferenced.
json::Value parse(const std::string& text) {
  auto v = json::parse_value(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(*v) : json::Value();
}

TEST(DeepSeekDisplayName, TakesTheFirstNonBlankCandidate) {
  struct Case {
    const char* name;
    std::optional<std::string> profile;
    std::string email, mobile, id;
    std::string want;
  };
  // The order is profile name, e-mail, phone, id and at last the word "DeepSeek", with blank ones
  // passed over. The first three are trimmed, but an id is returned as it is: " 7 " stays " 7 ".
  const Case cases[] = {
      {"profile name trimmed", " Ada ", "a@x", "138", "7", "Ada"},
      {"blank profile falls to e-mail", "  ", " a@x ", "138", "7", "a@x"},
      {"no profile, phone", std::nullopt, "", " 138 ", "7", "138"},
      {"id kept with its blanks", std::nullopt, " ", "\t", " 7 ", " 7 "},
      {"all blank", "", "", "", " ", "DeepSeek"},
  };
  for (const auto& c : cases) {
    LoginUser user{};
    if (c.profile)
      user.id_profile = LoginIdProfile{*c.profile};
    user.email = c.email;
    user.mobile_number = c.mobile;
    user.id = c.id;
    EXPECT_EQ(deepseek_display_name(user), c.want) << c.name;
  }
}

TEST(FindDeepSeekToken, ChecksTheKnownPlacesThenSearches) {
  struct Case {
    const char* name;
    std::string reply;
    std::optional<std::string> token;
    std::string display_name;
  };
  // A token needs at least 11 bytes after trimming: " 0123456789 " has 12 with its blanks but 10
  // without, so it is refused. A token from a known place brings the profile name along, while one
  // found only by the search gets "DeepSeek" even if the reply holds a name. The search takes keys
  // in sorted order, so "a" wins although "b" stands first in the text.
  const Case cases[] = {
      {"user token with profile name",
       R"({"data":{"biz_data":{"user":{"token":" tok-12345678 ","id_profile":{"name":" Ada "}}}}})", "tok-12345678",
       "Ada"},
      {"pointer order: biz_data token before data token",
       R"({"data":{"token":"data-token-1","biz_data":{"token":"biz-token-12"}}})", "biz-token-12", "DeepSeek"},
      {"data token takes the profile name",
       R"({"data":{"token":"data-token-1","biz_data":{"user":{"token":"","id_profile":{"name":"Ada"}}}}})",
       "data-token-1", "Ada"},
      {"root token", R"({"token":"root-token-12"})", "root-token-12", "DeepSeek"},
      {"blank profile name", R"({"token":"root-token-12","data":{"biz_data":{"user":{"id_profile":{"name":" "}}}}})",
       "root-token-12", "DeepSeek"},
      {"10 bytes is too short everywhere", R"({"token":"0123456789","x":{"token":" 0123456789 "}})", std::nullopt, ""},
      {"11 bytes counts", R"({"token":"01234567890"})", "01234567890", "DeepSeek"},
      {"non-string at a pointer is passed over",
       R"({"token":12345678901234,"data":{"token":{"token":"nested-tok-1"}}})", "nested-tok-1", "DeepSeek"},
      {"found only by the search, inside an array",
       R"({"list":[1,{"token":"array-token-1"}],"data":{"biz_data":{"user":{"id_profile":{"name":"Ada"}}}}})",
       "array-token-1", "DeepSeek"},
      {"earlier key wins over later one", R"({"b":{"token":"second-token-1"},"a":{"token":"first-token-12"}})",
       "first-token-12", "DeepSeek"},
      {"a token member that is no text is searched into first",
       R"({"token":{"token":"inner-token-1"},"z":{"token":"outer-token-1"}})", "inner-token-1", "DeepSeek"},
      {"nothing", R"({"data":{"biz_data":{"user":{"token":"   "}}}})", std::nullopt, ""},
      {"a bare string is no token", R"("a-long-string-value")", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const auto found = find_deepseek_token(parse(c.reply));
    ASSERT_EQ(found.has_value(), c.token.has_value()) << c.name;
    if (!found)
      continue;
    EXPECT_EQ(found->token, *c.token) << c.name;
    EXPECT_EQ(found->display_name, c.display_name) << c.name;
  }
}

// The deepest document the reader accepts is searched whole; anything deeper built by hand is not descended into
// without bound.
TEST(FindDeepSeekToken, SearchIsBoundedByTheReadersNestingLimit) {
  // The object itself counts as one level, so nested(3) is the object inside two arrays.
  const auto nested = [](int depth) {
    std::string text = R"({"token":"deep-token-123"})";
    for (int i = 1; i < depth; ++i)
      text = "[" + text + "]";
    return text;
  };
  // Probes for the reader's limit instead of repeating its number here: the loop ends at the
  // greatest depth that still parses.
  int depth = 1;
  while (json::parse_value(nested(depth + 1)))
    ++depth;
  ASSERT_GE(depth, 100);
  const auto deepest = json::parse_value(nested(depth));
  ASSERT_TRUE(deepest);
  EXPECT_EQ(find_token_recursive(*deepest), "deep-token-123");

  // Built directly, the value isn't held to the reader's limit, so 1000 arrays can enclose the
  // token. The search must give up before it gets there.
  json::Value value = *json::parse_value(R"({"token":"deep-token-123"})");
  for (int i = 0; i < 1000; ++i) {
    json::Value::Array wrap;
    wrap.push_back(std::move(value));
    value = json::Value(std::move(wrap));
  }
  EXPECT_FALSE(find_token_recursive(value));
}

} // namespace
} // namespace quorvella::providers
