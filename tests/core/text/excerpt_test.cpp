#include "core/text/excerpt.h"
#include "core/text/unicode.h"

#include <gtest/gtest.h>

namespace quorvella::text {
namespace {

// `n` copies of `unit`, numbered so that a cut in the wrong place shows: every tenth unit is replaced by its digit.
std::string numbered(std::string_view unit, std::size_t n) {
  std::string out;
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
    ASSERT_TRUE(is_valid_utf8(out)) << c.name;
    if (c.length <= excerpt_head + excerpt_tail) {
      EXPECT_EQ(out, in) << c.name;
      continue;
    }
    EXPECT_EQ(code_point_count(out), excerpt_head + 1 + excerpt_tail) << c.name;
    EXPECT_EQ(last_code_points(first_code_points(out, excerpt_head + 1), 1), "…") << c.name;
    EXPECT_TRUE(in.starts_with(first_code_points(out, excerpt_head))) << c.name;
    EXPECT_TRUE(in.ends_with(last_code_points(out, excerpt_tail))) << c.name;
  }
}

TEST(Excerpt, TheCutFallsBetweenCharactersOfMixedWidth) {
  // 199 single bytes, then a four-byte character at places 200 and 201; the tail begins inside three-byte ones.
  const std::string in = std::string(199, 'a') + "😀😀" + std::string(100, 'b') + "中" + std::string(49, 'c');
  EXPECT_EQ(excerpt(in), std::string(199, 'a') + "😀…中" + std::string(49, 'c'));
}

} // namespace
} // namespace quorvella::text
