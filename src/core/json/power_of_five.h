#pragma once
// The 128 leading bits of 5^q, truncated, high word first, for the q a double's decimal can need.
#include <cstdint>

namespace quorvella::json {

inline constexpr int kSmallestPowerOfFive = -342;
inline constexpr int kLargestPowerOfFive = 308;
extern const std::uint64_t kPowersOfFive[kLargestPowerOfFive - kSmallestPowerOfFive + 1][2];

} // namespace quorvella::json
