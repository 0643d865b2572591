#pragma once
// Text of finite doubles from their shortest round-trip digits.
#include <cstddef>
#include <string>

namespace quorvella::json {

inline constexpr std::size_t kFloatChars = 24; // the longest text, "-2.2250738585072014e-308"
// The writer's layout: plain decimal for decimal exponents -5..15 ("5.0", "0.82", "0.000015"),
// otherwise "1e16", "1.234e-6". The value must be finite. Writes at most kFloatChars bytes at `out`
// and returns their end.
char* write_float(char* out, double d);
// Always plain decimal ("100000000000000000000.0", "0.0000001"), as reader messages show floats: of two
// shortest digit strings exactly as near, the one of larger magnitude ("562949953421312.3" for
// 562949953421312.25), where the writer takes the even one.
void append_plain_float(std::string& out, double d);

} // namespace quorvella::json
