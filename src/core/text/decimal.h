#pragma once
// Amounts that stations send as text ("12.50", "1e3"). Only plain decimal notation is a number here:
// no words such as "inf" or "nan", no hexadecimal, and nothing whose value is not finite, so what is
// read can be added, compared and stored like any other figure.
#include <optional>
#include <string_view>

namespace quorvella::text {

// The whole text as [+-] digits [. digits] [(e|E) [+-] digits], with digits on at least one side of the
// point; nothing around it (callers trim). Nothing for any other text, and for values that overflow or
// underflow a double.
std::optional<double> parse_decimal(std::string_view s);

} // namespace quorvella::text
