/*
 * Computes where a window docks on a monitor. The monitor is chosen by the squared gap between
 * rectangles, the side by the window's centre, and the height by clamping. The sums use 64 bits,
 * and a separate step squeezes a result into 32.
 */
#include "core/commands/snap_geometry.h"

#include <algorithm>
#include <limits>

namespace quorvella::commands {
namespace {

// A squared gap of two 32-bit rectangles needs up to 66 bits.
__extension__ typedef unsigned __int128 Distance;

// The gap between [a, a + a_len) and [b, b + b_len) along one axis; 0 when they overlap or touch.
std::int64_t gap(std::int64_t a, std::int64_t a_len, std::int64_t b, std::int64_t b_len) {
  // A span ending at 100 and one starting at 150 are 50 apart, whichever is passed first.
  if (b - (a + a_len) > 0)
    return b - (a + a_len);
  if (a - (b + b_len) > 0)
    return a - (b + b_len);
  return 0;
}

} // namespace

const app::PixelRect& nearest_monitor(const app::PixelRect& window, std::span<const app::PixelRect> monitors) {
  const app::PixelRect* best = nullptr;
  Distance best_distance = 0;
  for (const auto& m : monitors) {
    // A gap is never negative, so the cast to an unsigned type keeps its value.
    const auto dx = static_cast<Distance>(gap(window.x, window.width, m.x, m.width));
    const auto dy = static_cast<Distance>(gap(window.y, window.height, m.y, m.height));
    const Distance distance = dx * dx + dy * dy;
    if (best == nullptr || distance < best_distance) {
      best_distance = distance;
      best = &m;
    }
  }
  return *best;
}

SnapPoint snap_position(const app::PixelRect& window, const app::PixelRect& monitor, bool auto_hide) {
  const std::int64_t w = window.width;
  const std::int64_t left = monitor.x;
  const std::int64_t right = std::int64_t{monitor.x} + monitor.width;
  const std::int64_t centre = window.x + w / 2;
  SnapPoint p;
  // On a monitor from 0 to 1920, a window 300 wide at x 1000 has its centre at 1150; 1150 exceeds
  // 770, so it docks right at 1612, or at 1898 when tucked away. An exact tie goes left.
  if (centre - left > right - centre)
    p.x = auto_hide ? right - snap_visible_strip : right - w - snap_margin;
  else
    p.x = auto_hide ? left - w + snap_visible_strip : left + snap_margin;
  const std::int64_t top = monitor.y;
  const std::int64_t lowest = top + monitor.height - window.height;
  // The height test must come first, because std::clamp is undefined when its lower bound exceeds
  // the upper.
  p.y = lowest < top ? top : std::clamp<std::int64_t>(window.y, top, lowest);
  return p;
}

// Clamping before the cast keeps an oversized value at the nearest limit instead of letting it
// wrap to the other side.
std::int32_t saturate_coordinate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace quorvella::commands
