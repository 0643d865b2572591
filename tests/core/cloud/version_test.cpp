/*
 * Checks the version comparison and the two steps beneath it, normalising the text and splitting
 * it into numeric parts. Rows written here cover the edge cases, and a table shared with the pages
 * supplies further pairs. The comparison gives an order for whatever text it gets, because a part
 * that can't be read counts as 0.
 */
#include "core/cloud/version.h"
#include "support/source_table.h"

#include <gtest/gtest.h>

namespace quorvella::cloud {
namespace {

// The shorter version is filled up with zeros, so 1.2 equals 1.2.0. Parts compare as numbers,
// which puts 1.10 above 1.9. One plus sign before the digits is accepted; a minus, a second plus
// or a blank makes the part 0.
TEST(Version, ComparesPartByPart) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering order;
  };
  const auto less = std::strong_ordering::less;
  const auto equal = std::strong_ordering::equal;
  const auto greater = std::strong_ordering::greater;
  const Case cases[] = {
      {"1.2", "1.2.0", equal},
      {"v1.3", "1.3", equal},
      {"V1.3", "1.3", equal},
      {"vV1.3", "1.3", equal},
      {" \t1.3\u3000", "1.3", equal},
      {"1.10", "1.9", greater},
      {"1.9", "1.10", less},
      {"0.3.24", "0.3.25", less},
      {"0.3.24", "v0.4", less},
      {"0.3.24", "0.3.24", equal},
      {"1.2-beta", "1.0", equal}, // a pre-release part counts 0
      {"1.2-beta", "1.2", less},
      {"1.2-beta", "1.1", less},
      {"1.+2", "1.2", equal},
      {"1.-2", "1.0", equal},
      {"1.+", "1.0", equal},
      {"1.++2", "1.0", equal},
      {"1..2", "1.0.2", equal},
      {"", "0", equal},
      {"1. 2", "1.0", equal},
      {"1.99999999999999999999", "1.0", equal},                      // above 64 bits counts 0
      {"1.18446744073709551615", "1.18446744073709551614", greater}, // the largest part still counts
      {"1.18446744073709551616", "1", equal},
      {"2", "1.99.99", greater},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    // The order is the same read the other way round.
    EXPECT_EQ(compare_versions(c.b, c.a), 0 <=> c.order) << c.b << " vs " << c.a;
  }
}

// The table the pages' version comparison is tested with; its "program" column is this comparison's answer.
TEST(Version, AnswersTheProgramColumnOfTheTableSharedWithThePages) {
  for (const auto& c : testing::source_table_cases("tests/support/version_comparisons.json")) {
    const std::string* a = c.find("a") ? c.find("a")->if_string() : nullptr;
    const std::string* b = c.find("b") ? c.find("b")->if_string() : nullptr;
    const json::Value* program = c.find("program");
    // The expected integer may be held as signed or unsigned, so both are asked for.
    const std::int64_t* minus = program ? program->if_i64() : nullptr;
    const std::uint64_t* plus = program ? program->if_u64() : nullptr;
    // Ends the test at a malformed row, before the pointers are used.
    ASSERT_TRUE(a && b && (minus || plus)) << json::to_json(c);
    const std::int64_t expected = minus ? *minus : static_cast<std::int64_t>(*plus);
    const auto order = compare_versions(*a, *b);
    EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, expected) << *a << " vs " << *b;
  }
}

TEST(Version, NormalisesByTrimmingAndDroppingLeadingVs) {
  EXPECT_EQ(normalize_version("  vVv1.2 "), "1.2");
  EXPECT_EQ(normalize_version("v 1.2"), " 1.2"); // not trimmed again
  EXPECT_EQ(normalize_version("vv"), "");
  // An empty part between dots is 0, and an empty text gives one part of 0, not an empty list.
  EXPECT_EQ(parse_version_parts("v1..3"), (std::vector<std::uint64_t>{1, 0, 3}));
  EXPECT_EQ(parse_version_parts(""), (std::vector<std::uint64_t>{0}));
}

} // namespace
} // namespace quorvella::cloud
