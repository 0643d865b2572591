/*
 * Tests the functions that tidy what a user pastes into the station form: a cookie, a token and a
 * station type. The first two return cleaned text whatever they are given, while
 * normalize_station_type can refuse and then carries a message. The cases are mostly inputs where
 * the order of the cleaning steps decides the result.
 */
#include "core/input/cleaners.h"
#include "core/input/station_type.h"
#include "core/model/station_type.h"

#include <gtest/gtest.h>

namespace quorvella::input {
namespace {

struct TextCase {
  const char* name;
  std::string in;
  std::string out;
};

TEST(NormalizeCookieInput, ReducesPastedFormsToTheSessionPair) {
  // A session pair is searched for anywhere in the text, and its value runs up to a semicolon or a
  // quote, not to a blank. Without a pair, the rest of the cleaned text is kept. Quotes are
  // stripped from the ends before the cut at the semicolon: in "abc";x the text ends in x, so the
  // second quote survives the stripping and is still there once ;x is cut away.
  const TextCase cases[] = {
      {"empty", "", ""},
      {"white space only", " \t\u3000\n", ""},
      {"bare pair", "session=abc", "session=abc"},
      {"header line with blanks around", "  Cookie: session=abc; lang=zh  ", "session=abc"},
      {"command line continuation", "-b 'session=abc; other=1' \\", "session=abc"},
      {"further arguments after apostrophe", "session=abc' \\\n  -H 'x: y'", "session=abc"},
      {"further arguments after double quote", "session=abc\" \\\n  -H \"x: y\"", "session=abc"},
      {"found inside a longer name", "mysession=abc", "session=abc"},
      {"search is case-sensitive", "SESSION=abc", "SESSION=abc"},
      {"no pair comes back bare from apostrophes", "'abc'", "abc"},
      {"no pair after -b", "-b abc", "abc"},
      {"every leading -b goes", "-b-bx", "x"},
      {"quotes stripped before the cut at semicolon", "\"abc\";x", "abc\""},
      {"blanks do not end the value", "session=abc lang=zh", "session=abc lang=zh"},
      {"pair with no value", "session=", "session="},
      {"unicode white space around", "\u00a0session=abc\u2003", "session=abc"},
      {"non-ascii value kept whole", "session=值;x", "session=值"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_cookie_input(c.in), c.out) << c.name;
  }
}

TEST(NormalizeTokenInput, StripsWrappingAndOneBearerPrefix) {
  // Outer backslashes go before the quotes, and are not looked for again, so those inside the
  // apostrophes stay. The prefix is Bearer or bearer followed by a blank, and it is removed once.
  // Unlike a cookie, a token is not cut at a semicolon.
  const TextCase cases[] = {
      {"empty", "", ""},
      {"white space only", " \u3000 ", ""},
      {"quoted bearer with blanks", " 'Bearer abc' ", "abc"},
      {"small bearer, second blank trimmed", "bearer  abc", "abc"},
      {"prefix removed once", "Bearer Bearer abc", "Bearer abc"},
      {"capitals are not a prefix", "BEARER abc", "BEARER abc"},
      {"bearer alone", "Bearer", "Bearer"},
      {"bearer and tab is not a prefix", "Bearer\tabc", "Bearer\tabc"},
      {"no cut at semicolon", "abc;def", "abc;def"},
      {"backslashes outside apostrophes", "\\'abc'\\", "abc"},
      {"backslashes inside apostrophes stay", "'\\abc\\'", "\\abc\\"},
      {"double quotes", "\"sk-123\"", "sk-123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_token_input(c.in), c.out) << c.name;
  }
}

TEST(NormalizeStationType, AcceptsTheThreeKindsOnly) {
  struct Case {
    const char* in;
    const char* out; // nullptr: refused
  };
  // Blank input means newapi. Otherwise the trimmed text must equal one of the names, in small
  // letters: neither a part such as sub2 nor a name with more text after it will do.
  const Case cases[] = {
      {"", "newapi"},           {" \u3000", "newapi"},    {"newapi", "newapi"},
      {" sub2api ", "sub2api"}, {"deepseek", "deepseek"}, {"DeepSeek", nullptr},
      {"NewAPI", nullptr},      {"sub2", nullptr},        {"newapi x", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = normalize_station_type(c.in);
    if (c.out) {
      // The value is read on the next line, which needs a result that holds one.
      ASSERT_TRUE(got.has_value()) << c.in;
      EXPECT_EQ(json::name_of(*got), c.out);
    } else {
      ASSERT_FALSE(got.has_value()) << c.in;
      // The message is the same for each refused input and does not repeat what was typed.
      EXPECT_EQ(got.error(), "站点类型不支持（仅支持 NewAPI / Sub2API / DeepSeek）");
    }
  }
}

} // namespace
} // namespace quorvella::input
