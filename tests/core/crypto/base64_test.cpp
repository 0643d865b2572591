/*
 * Tests the base64 encoder and its two decoders, one for padded standard text and one for unpadded
 * URL-safe text. Both decoders accept just the one canonical spelling of a byte string and report
 * anything else with an exact message, so the tests compare values on success and error text on
 * failure.
 */
#include "core/crypto/base64.h"

#include <gtest/gtest.h>

namespace quorvella::crypto {
namespace {

TEST(Base64, EncodesWithPaddingAndRoundTripsEveryByte) {
  struct Case {
    std::string bytes, text;
  };
  // The lengths cover both kinds of padding and none. The last case reaches the two symbols that
  // differ in the URL-safe alphabet: fb ff splits into the six-bit values 62, 63 and 60, which are
  // +, / and 8.
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"},
                        {"\xfb\xff", "+/8="}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.text) << c.text;
    EXPECT_EQ(base64_decode_strict(c.text), c.bytes) << c.text;
  }
  std::string all;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int i = 0; i < 256; ++i)
    all.push_back(static_cast<char>(i));
  EXPECT_EQ(base64_decode_strict(base64_encode(all)), all);
}

// Each fault names the byte value and its offset in the text, as the credential errors show them.
TEST(Base64, StrictDecodeRefusesNonCanonicalText) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  // A lone symbol left over holds six bits, too few for a byte, so the length is at fault.
  // Trailing bits are those the last symbol carries beyond the final byte, and they must be zero.
  // In "Zh==" the h is 33, binary 100001, and its low four bits are not used; "Zg==" with g as 32
  // is the accepted spelling. In "Zm9=" the 9 is 61, where 60, written 8, would be right.
  const Case cases[] = {
      {"blank inside", "Zm9v YmFy", "Invalid symbol 32, offset 4."},
      {"line break at end", "Zm9vYmFy\n", "Invalid symbol 10, offset 8."},
      {"line break inside", "Zm9v\nYmFy", "Invalid symbol 10, offset 4."},
      {"url-safe symbol", "-_8=", "Invalid symbol 45, offset 0."},
      {"padding missing (one)", "Zm8", "Invalid padding"},
      {"padding missing (two)", "Zg", "Invalid padding"},
      {"padding short", "Zg=", "Invalid padding"},
      {"one stray symbol", "Zm9vY", "Invalid input length: 5"},
      {"lone symbol", "Z", "Invalid input length: 1"},
      {"padding too early", "Z===", "Invalid symbol 61, offset 1."},
      {"padding alone", "====", "Invalid symbol 61, offset 0."},
      {"symbol after padding", "Zg=a", "Invalid symbol 61, offset 2."},
      {"padding in a middle group", "Zg==Zm9v", "Invalid symbol 61, offset 2."},
      {"extra padding group", "Zm9v====", "Invalid symbol 61, offset 4."},
      {"trailing bits set (one byte)", "Zh==", "Invalid last symbol 104, offset 1."},
      {"trailing bits set (two bytes)", "Zm9=", "Invalid last symbol 57, offset 2."},
  };
  for (const auto& c : cases) {
    auto got = base64_decode_strict(c.text);
    // Reading the error of a successful result is not valid, so the test stops here if the text
    // was accepted.
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error(), c.error) << c.name;
  }
}

// "-_8" gives the same bytes as "+/8=" in the standard alphabet, and neither decoder takes the
// other's symbols. The check on trailing bits holds here too.
TEST(Base64, UrlSafeDecodeTakesNoPadding) {
  EXPECT_EQ(base64url_decode_nopad("-_8"), "\xfb\xff");
  EXPECT_EQ(base64url_decode_nopad("eyJhIjoxfQ"), "{\"a\":1}");
  EXPECT_EQ(base64url_decode_nopad(""), "");
  EXPECT_EQ(base64url_decode_nopad("Zg==").error(), "Invalid padding");
  EXPECT_EQ(base64url_decode_nopad("+/8").error(), "Invalid symbol 43, offset 0.");
  EXPECT_EQ(base64url_decode_nopad("Zh").error(), "Invalid last symbol 104, offset 1.");
}

} // namespace
} // namespace quorvella::crypto
