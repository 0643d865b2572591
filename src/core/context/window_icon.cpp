#include "core/context/window_icon.h"

#include <algorithm>

namespace quorvella::context {
namespace {

// Shapes in units of a 16-unit square, so every size shows the same picture.
struct RoundedRect {
  double x0, y0, x1, y1, radius;

  bool contains(double x, double y) const {
    if (x < x0 || x > x1 || y < y0 || y > y1)
      return false;
    const double dx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
    const double dy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
    return dx * dx + dy * dy <= radius * radius;
  }
};

struct Colour {
  double r, g, b;
};

// Edges on whole units keep the 16-pixel form sharp.
constexpr RoundedRect tile_edge{0, 0, 16, 16, 3.5};
constexpr RoundedRect tile{1, 1, 15, 15, 2.6};
constexpr RoundedRect glyph{3, 4, 13, 12, 1};
constexpr RoundedRect pane{4, 6, 12, 11, 0};

constexpr Colour white{255, 255, 255};
constexpr Colour edge{203, 213, 225}; // a light grey, so the tile shows on white panels
constexpr Colour blue{37, 99, 235};   // the pages' primary blue

// The colour at one point, or none where the ground shows.
const Colour* colour_at(double x, double y) {
  if (pane.contains(x, y))
    return &white;
  if (glyph.contains(x, y))
    return &blue;
  if (tile.contains(x, y))
    return &white;
  if (tile_edge.contains(x, y))
    return &edge;
  return nullptr;
}

std::uint8_t channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

} // namespace

std::vector<std::uint8_t> draw_app_icon(std::size_t side) {
  // Each pixel averages a grid of samples: smooth edges at every size.
  constexpr int grid = 4;
  const double unit = 16.0 / static_cast<double>(side);
  std::vector<std::uint8_t> pixels(side * side * 4);
  for (std::size_t row = 0; row < side; ++row)
    for (std::size_t column = 0; column < side; ++column) {
      double r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < grid; ++sy)
        for (int sx = 0; sx < grid; ++sx) {
          const double x = (static_cast<double>(column) + (sx + 0.5) / grid) * unit;
          const double y = (static_cast<double>(row) + (sy + 0.5) / grid) * unit;
          if (const Colour* c = colour_at(x, y)) {
            r += c->r;
            g += c->g;
            b += c->b;
            covered += 1;
          }
        }
      std::uint8_t* out = &pixels[(row * side + column) * 4];
      if (covered > 0) {
        out[0] = channel(r / covered);
        out[1] = channel(g / covered);
        out[2] = channel(b / covered);
      }
      out[3] = channel(255.0 * covered / (grid * grid));
    }
  return pixels;
}

const DefaultWindowIcon& default_window_icon() {
  static const DefaultWindowIcon icon = [] {
    DefaultWindowIcon pixels{};
    const auto drawn = draw_app_icon(default_icon_side);
    std::ranges::copy(drawn, pixels.begin());
    return pixels;
  }();
  return icon;
}

} // namespace quorvella::context
