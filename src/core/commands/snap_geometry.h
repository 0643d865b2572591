#pragma once
// Where the widget docks: at the left or right edge of the monitor nearest to it, with a margin or tucked away.
#include "core/app/shell.h"

#include <cstdint>
#include <span>

namespace quorvella::commands {

struct SnapPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const SnapPoint&, const SnapPoint&) = default;
};

inline constexpr std::int64_t snap_visible_strip = 22; // what stays on the monitor when tucked away
inline constexpr std::int64_t snap_margin = 8;

// The monitor whose rectangle lies nearest to the window's (the first of equal distances); `monitors` is not empty.
const app::PixelRect& nearest_monitor(const app::PixelRect& window, std::span<const app::PixelRect> monitors);

// The docked position, computed in 64 bits. Vertically the window stays where it is, clamped into the monitor; a
// window taller than the monitor goes to the monitor's top.
SnapPoint snap_position(const app::PixelRect& window, const app::PixelRect& monitor, bool auto_hide);

// A coordinate held to what the shell can place.
std::int32_t saturate_coordinate(std::int64_t v);

} // namespace quorvella::commands
