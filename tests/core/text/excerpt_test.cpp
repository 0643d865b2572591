/*
 * Checks three ways of shortening UTF-8 text: excerpt drops the middle, end_excerpt the start, and
 * lines_excerpt also limits the lines. Limits count characters, not bytes, and an ellipsis marks
 * each cut. The tables therefore sit just at and just over the limits, with characters of one to
 * four bytes.
 */
#include "core/text/excerpt.h"
#include "core/text/unicode.h"

#include <gtest/gtest.h>

namespace quorvella::text {
namespace {

// `n` copies of `unit`, numbered so that a cut in the wrong place shows: every tenth unit is replaced by its digit.
std::string numbered(std::string_view unit, std::size_t n) {
  std::string out;
  // The digit is i / 10 modulo 10, so place 30 holds '3' and the pattern repeats after 100 units.
  // A digit is one character too, so the result still has n characters when the unit is one.
  for (std::size_t i = 0; i < n; ++i)
    out += i % 10 == 0 ? std::string(1, static_cast<char>('0' + i / 10 % 10)) : std::string(unit);
  return out;
}

TEST(Excerpt, KeepsShortTextsWholeAndCutsLongOnesInTheMiddleByCharacter) {
  const struct {
    const char* name;
    std::string_view unit; // one character of 1 to 4 bytes
    std::size_t length;    // in characters
  } cases[] = {
      {"empty", "a", 0},
      {"short", "a", 10},
      {"at the limit", "a", 250},
      {"one over", "a", 251},
      {"one megabyte", "q", 1 << 20},
      {"two-byte", "é", 251},
      {"three-byte", "中", 400},
      {"four-byte", "😀", 1000},
      {"four-byte at the limit", "😀", 250},
  };
  for (const auto& c : cases) {
    const std::string in = numbered(c.unit, c.length);
    const std::string out = excerpt(in);
    // Asserted first because the checks below count and slice by code point; a failure ends the
    // whole test, not just this case.
    ASSERT_TRUE(is_valid_utf8(out)) << c.name;
    if (c.length <= excerpt_head + excerpt_tail) {
      EXPECT_EQ(out, in) << c.name;
      continue;
    }
    // At 251 characters the output is as long as the input, since the mark replaces a single
    // character, so the length alone would not reveal a cut.
    EXPECT_EQ(code_point_count(out), excerpt_head + 1 + excerpt_tail) << c.name;
    // The last of the first excerpt_head + 1 characters is the one right after the head.
    EXPECT_EQ(last_code_points(first_code_points(out, excerpt_head + 1), 1), "…") << c.name;
    EXPECT_TRUE(in.starts_with(first_code_points(out, excerpt_head))) << c.name;
    EXPECT_TRUE(in.ends_with(last_code_points(out, excerpt_tail))) << c.name;
  }
}

TEST(Excerpt, TheCutFallsBetweenCharactersOfMixedWidth) {
  // 199 single bytes, then a four-byte character at places 200 and 201; the tail begins inside three-byte ones.
  const std::string in = std::string(199, 'a') + "😀😀" + std::string(100, 'b') + "中" + std::string(49, 'c');
  // Of 351 characters, 200 stay in front and 50 at the end; the second emoji and the 100 b's go.
  EXPECT_EQ(excerpt(in), std::string(199, 'a') + "😀…中" + std::string(49, 'c'));
}

TEST(Excerpt, TheEndExcerptKeepsTheEnd) {
  const std::string host = numbered("h", 240) + ".owner.example"; // 254 characters
  // One character over the limit, the first is lost and the mark takes its place, giving 251 in
  // all.
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"empty", "", ""},
      {"at the limit", std::string(250, 'a'), std::string(250, 'a')},
      {"one over", "b" + std::string(250, 'a'), "…" + std::string(250, 'a')},
      {"a long host", host, "…" + host.substr(4)},
      {"three-byte", "中" + std::string(250, 'a'), "…" + std::string(250, 'a')},
      {"four-byte at the cut", "😀😀" + std::string(249, 'a'), "…😀" + std::string(249, 'a')},
  };
  for (const auto& c : cases)
    EXPECT_EQ(end_excerpt(c.in), c.out) << c.name;
}

TEST(Excerpt, TheLinesExcerptKeepsTwentyLinesWhateverEndsThem) {
  // Joins the numbers 1 to n with n - 1 breaks, leaving none at the end.
  const auto lines = [](std::size_t n, std::string_view end) {
    std::string out = "1";
    for (std::size_t i = 2; i <= n; ++i)
      out += std::string(end) + std::to_string(i);
    return out;
  };
  // The mark stands in for the break after the twentieth line: 240 line feeds make 241 empty
  // lines, of which twenty remain, joined by 19 breaks.
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"one line", "a", "a"},
      {"twenty lines", lines(20, "\n"), lines(20, "\n")},
      {"twenty lines and an empty one", lines(20, "\n") + "\n", lines(20, "\n") + "…"},
      {"240 line feeds", std::string(240, '\n'), std::string(19, '\n') + "…"},
      {"CR LF is one break", lines(30, "\r\n"), lines(20, "\r\n") + "…"},
      {"CR alone", lines(30, "\r"), lines(20, "\r") + "…"},
      {"line separators", lines(30, "\u2028"), lines(20, "\u2028") + "…"},
      {"paragraph separators", lines(21, "\u2029"), lines(20, "\u2029") + "…"},
      // The characters are counted first: 250 of a megabyte, which hold twenty lines and the cut's mark.
      {"a long first line", std::string(300, 'x') + lines(5, "\n"),
       std::string(200, 'x') + "…" + std::string(41, 'x') + lines(5, "\n")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lines_excerpt(c.in), c.out) << c.name;
}

} // namespace
} // namespace quorvella::text
