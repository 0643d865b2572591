#pragma once
// How reader messages describe the value they found: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"…\"", "sequence", "map".
#include <string>
#include <string_view>

namespace quorvella::json {

// `string "…"` with the message escaping: quotes, backslashes and \n \r \t \0 escaped, and
// characters that are invisible or combining written as \u{hex}.
std::string found_string(std::string_view s);
// A float in plain decimal with the shortest round-trip digits, ".0" added to whole numbers.
std::string plain_float_text(double d);
std::string invalid_type_text(std::string_view found, std::string_view expecting);
std::string invalid_value_text(std::string_view found, std::string_view expecting);

} // namespace quorvella::json
