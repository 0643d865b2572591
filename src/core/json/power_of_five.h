#pragma once
// The 128 leading bits of 5^q (and so of 10^q), truncated, high word first, for the q a double's decimal can
// need: the number reader's nearest double and the float writer's shortest digits (scripts/power-of-five-table).
#include <cstdint>

namespace quorvella::json {

inline constexpr int kSmallestPowerOfFive = -342;
inline constexpr int kLargestPowerOfFive = 326;
extern const std::uint64_t kPowersOfFive[kLargestPowerOfFive - kSmallestPowerOfFive + 1][2];

} // namespace quorvella::json
