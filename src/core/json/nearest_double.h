#pragma once
// The double nearest to a decimal w x 10^q, found from one or two 64 x 128-bit products (the method of
// Eisel and Lemire). It decides the common cases only; a caller converts the rest the slow way.
#include <cstdint>
#include <optional>

namespace quorvella::json {

// Nothing when w is 0, when the result would be subnormal, infinite or the largest finite double, or when
// the products cannot tell the rounding apart; otherwise the correctly rounded (ties to even) magnitude.
std::optional<double> nearest_double(std::uint64_t w, long long q);

} // namespace quorvella::json
