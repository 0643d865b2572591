/*
 * Checks parse_decimal against a table of texts, each paired with the exact double it must yield
 * or with nullopt when the text must be refused.
 */
#include "core/text/decimal.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quorvella::text {
namespace {

TEST(ParseDecimal, AcceptsPlainDecimalNotationOnly) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  // A refusal differs from zero: "0" gives 0.0, while "1e-400", too small for a double, gives
  // nullopt, as the too large "1e999" does. Spaces at either end are refused, not trimmed.
  const Case cases[] = {
      {"0", 0.0},
      {"12.50", 12.5},
      {"-2", -2.0},
      {"+3", 3.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1E-2", 0.01},
      {"2.5e+1", 25.0},
      {"007", 7.0},
      {"", std::nullopt},
      {".", std::nullopt},
      {"+", std::nullopt},
      {"-.", std::nullopt},
      {"1e", std::nullopt},
      {"e5", std::nullopt},
      {"1,5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.2.3", std::nullopt},
      {"0x10", std::nullopt},
      {"++1", std::nullopt},
      {"inf", std::nullopt},
      {"Infinity", std::nullopt},
      {"nan", std::nullopt},
      {"1e999", std::nullopt},
      {"-1e999", std::nullopt},
      {"1e-400", std::nullopt},
      {"１", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_decimal(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace quorvella::text
