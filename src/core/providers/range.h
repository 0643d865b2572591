#pragma once
#include <cstdint>

namespace quorvella::providers {

// `now` minus `hours` hours, held at the smallest time when the range reaches further back than a
// signed 64-bit count of seconds can.
std::int64_t range_start_secs(std::int64_t now, std::uint64_t hours);

} // namespace quorvella::providers
