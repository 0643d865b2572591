/*
 * Checks the shape of random bytes and UUIDs, and that repeated calls give different results.
 */
#include "core/crypto/random.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace quorvella::crypto {
namespace {

TEST(Random, BytesHaveTheAskedLengthAndDiffer) {
  auto a = random_bytes(32);
  auto b = random_bytes(32);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  // Two equal draws of 32 bytes are possible but have a chance of 1 in 2^256.
  EXPECT_NE(*a, *b);
  EXPECT_EQ(random_bytes(0), "");
}

TEST(Random, UuidsAreVersionFourTextAndUnique) {
  // The fixed 4 is the version digit; 8, 9, a or b carries the variant bits.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto id = uuid_v4();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

} // namespace
} // namespace quorvella::crypto
