#include "core/text/one_line.h"

#include <gtest/gtest.h>

namespace quorvella::text {
namespace {

TEST(OneLine, EachControlBecomesASpaceAndNothingElseChanges) {
  const struct {
    const char* name;
    std::string given;
    std::string line;
  } cases[] = {
      {"plain", "银行", "银行"},
      {"line breaks", "银行" + std::string(120, '\n'), "银行" + std::string(120, ' ')},
      {"every kind of break", "a\r\nb\u0085c\u2028d\u2029e", "a  b c d e"},
      {"other controls", std::string("a\0b\x1b\x7f", 5) + "\u009fc", "a b   c"},
      {"blanks and marks kept", " \u3000a\u202eb\u200f ", " \u3000a\u202eb\u200f "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(one_line(c.given), c.line) << c.name;
}

} // namespace
} // namespace quorvella::text
