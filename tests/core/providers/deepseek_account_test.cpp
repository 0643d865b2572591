/*
 * Checks how one typed account string is split into e-mail, mobile number and area code, and that
 * generated device ids have the right form and differ from call to call. Both are plain calls with
 * no network.
 */
#include "core/providers/deepseek_account.h"

#include <gtest/gtest.h>

namespace quorvella::providers {
namespace {

TEST(ParseDeepSeekAccount, SplitsEmailAndPhoneForms) {
  struct Case {
    const char* name;
    std::string input;
    std::string email, mobile, area_code;
  };
  // An area code is a plus and the whole run of ASCII digits after it. That is why
  // "+8613812345678" leaves no number, while "+abc" and the full-width digits have an empty run
  // and stay whole under the default +86. Trimming also removes the ideographic space U+3000. An
  // e-mail leaves the area code empty.
  const Case cases[] = {
      {"e-mail trimmed", "  user@example.com \t", "user@example.com", "", ""},
      {"at sign anywhere wins", "+86 138@x", "+86 138@x", "", ""},
      {"plain number", "13812345678", "", "13812345678", "+86"},
      {"area code and blank", "+852 91234567", "", "91234567", "+852"},
      {"area code and dash", "+852-91234567", "", "91234567", "+852"},
      {"area code, blank, dash, blank", "+852 - 91234567", "", "91234567", "+852"},
      {"only one dash dropped", "+852--9123", "", "-9123", "+852"},
      {"digits run on into the number", "+8613812345678", "", "", "+8613812345678"},
      {"plus and letters kept whole", "+abc", "", "+abc", "+86"},
      {"plus alone", "+", "", "+", "+86"},
      {"inner blanks stay", "138 1234 5678", "", "138 1234 5678", "+86"},
      {"full-width digits end the run", "+８５２ 1", "", "+８５２ 1", "+86"},
      {"blank", " \u3000 ", "", "", "+86"},
  };
  for (const auto& c : cases) {
    const auto a = parse_deepseek_account(c.input);
    EXPECT_EQ(a.email, c.email) << c.name;
    EXPECT_EQ(a.mobile, c.mobile) << c.name;
    EXPECT_EQ(a.area_code, c.area_code) << c.name;
  }
}

TEST(DeepSeekDeviceId, IsFreshPaddedBase64Of32Bytes) {
  const auto a = deepseek_device_id();
  const auto b = deepseek_device_id();
  ASSERT_TRUE(a && b);
  // 32 bytes are ten groups of three and two left over: 40 characters, then a last group of four
  // ending in a single "=".
  EXPECT_EQ(a->size(), 44u);
  EXPECT_TRUE(a->ends_with("=") && !a->ends_with("=="));
  EXPECT_EQ(a->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  // Two random 32-byte values practically never match, so equality would mean a fixed or reused
  // id.
  EXPECT_NE(*a, *b);
}

} // namespace
} // namespace quorvella::providers
