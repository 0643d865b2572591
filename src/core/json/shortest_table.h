#pragma once
// The 128-bit powers of ten the float writer's shortest digits are found with (scripts/shortest-digits-table):
// for each e, floor(10^e / 2^r) + 1 with r = floor(log2(10^e)) - 127, high word first.
#include <cstdint>

namespace quorvella::json {

inline constexpr int kSmallestShortestPower = -292;
inline constexpr int kLargestShortestPower = 326;
extern const std::uint64_t kShortestPowersOfTen[kLargestShortestPower - kSmallestShortestPower + 1][2];

} // namespace quorvella::json
