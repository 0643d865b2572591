/*
 * Checks the whole text against the decimal grammar first and only then lets from_chars compute
 * the value, because from_chars alone would take "inf" and "nan".
 */
#include "core/text/decimal.h"

#include <charconv>
#include <cmath>

namespace quorvella::text {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_digit(s[i]))
    ++i;
  return i;
}

} // namespace

std::optional<double> parse_decimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    ++i;
  const std::size_t int_end = skip_digits(s, i);
  // Digits on both sides of the point are counted together, so "5." and ".5" pass but "." does
  // not.
  std::size_t digits = int_end - i;
  i = int_end;
  if (i < s.size() && s[i] == '.') {
    const std::size_t frac_end = skip_digits(s, i + 1);
    digits += frac_end - (i + 1);
    i = frac_end;
  }
  // Also turns away empty text, which s.front() below relies on.
  if (digits == 0)
    return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-'))
      ++j;
    const std::size_t exp_end = skip_digits(s, j);
    // An exponent mark needs digits: "1e" and "1e+" are refused.
    if (exp_end == j)
      return std::nullopt;
    i = exp_end;
  }
  if (i != s.size())
    return std::nullopt;

  // from_chars takes no "+" and ignores the locale, unlike strtod.
  if (s.front() == '+')
    s.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // "1e999" fits the grammar but ends here with result_out_of_range.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

} // namespace quorvella::text
