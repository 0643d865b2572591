/*
 * Trims the text and leaves all judgement of its form to the strict decimal parser.
 */
#include "core/providers/deepseek_number.h"

#include "core/text/decimal.h"
#include "core/text/unicode.h"

namespace quorvella::providers {

std::optional<double> deepseek_number(std::string_view text) {
  return text::parse_decimal(text::trim(text));
}

} // namespace quorvella::providers
