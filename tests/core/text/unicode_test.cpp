#include "core/text/fill.h"
#include "core/text/unicode.h"

#include <gtest/gtest.h>

namespace quorvella::text {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"ascii", " \t\r\n abc \n", "abc"},
      {"ideographic space and nbsp", "\u3000\u00a0abc\u2029", "abc"},
      {"inner space kept", " a b ", "a b"},
      {"zero width space is not white space", "\u200babc", "\u200babc"},
      {"bom is not white space", "\ufeffabc", "\ufeffabc"},
      {"only space", " \u3000 ", ""},
      {"invalid byte at end kept", " a\xff ", "a\xff"},
      {"truncated sequence kept", "a\xe3\x80", "a\xe3\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim(c.in), c.out) << c.name;
  }
  EXPECT_TRUE(is_blank("\u2003 \u205f"));
  EXPECT_FALSE(is_blank(" x "));
}

TEST(Utf8, ValidityAndLossyDecoding) {
  struct Case {
    const char* name;
    std::string in;
    bool valid;
    std::string lossy;
  };
  const Case cases[] = {
      {"ascii", "abc", true, "abc"},
      {"cjk and emoji", "中文😀", true, "中文😀"},
      {"lone continuation", "a\x80z", false, "a\uFFFDz"},
      {"overlong", "\xc0\xaf", false, "\uFFFD\uFFFD"},
      {"surrogate", "\xed\xa0\x80", false, "\uFFFD\uFFFD\uFFFD"},
      {"above max", "\xf4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated three-byte is one subpart", "\xe4\xb8z", false, "\uFFFDz"},
      {"truncated at end", "ab\xf0\x9f\x98", false, "ab\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.name;
    EXPECT_EQ(to_valid_utf8(c.in), c.lossy) << c.name;
  }
}

TEST(Utf8, CountsAndCutsByCodePoint) {
  EXPECT_EQ(code_point_count("中a😀"), 3u);
  EXPECT_EQ(first_code_points("中a😀b", 3), "中a😀");
  EXPECT_EQ(first_code_points("ab", 5), "ab");
  EXPECT_EQ(last_code_points("a中😀b", 2), "😀b");
  EXPECT_EQ(last_code_points("ab", 5), "ab");
  std::string out;
  for (char32_t c : {U'a', U'é', U'中', U'😀'})
    append_utf8(out, c);
  EXPECT_EQ(out, "aé中😀");
  std::size_t pos = 1;
  EXPECT_EQ(next_code_point(out, pos), U'é');
  EXPECT_EQ(pos, 3u);
}

TEST(Fill, ReplacesPlaceholdersInOrder) {
  EXPECT_EQ(fill("HTTP {} {}\n{}", {"404", "Not Found", "body"}), "HTTP 404 Not Found\nbody");
  EXPECT_EQ(fill("a {} b {}", {"x"}), "a x b {}");
  EXPECT_EQ(fill("{}", {"{}"}), "{}");
}

} // namespace
} // namespace quorvella::text
