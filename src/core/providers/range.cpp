/*
 * Turns a look-back in hours into a start time in seconds, clamping instead of overflowing.
 */
#include "core/providers/range.h"

#include <limits>

namespace quorvella::providers {

std::int64_t range_start_secs(std::int64_t now, std::uint64_t hours) {
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  const std::int64_t max_hours = std::numeric_limits<std::int64_t>::max() / 3600;
  if (hours > static_cast<std::uint64_t>(max_hours))
    return lowest;
  const std::int64_t span = static_cast<std::int64_t>(hours) * 3600;
  // Testing against lowest + span can't overflow, and now - span is computed only once it is known
  // to fit.
  return now < lowest + span ? lowest : now - span;
}

} // namespace quorvella::providers
