/*
 * Checks the drawn application icon by sampling pixels instead of comparing whole images.
 * draw_app_icon returns rows of four-byte RGBA pixels, from which pixel picks one by its relative
 * position. The same points can so be tested at several sizes, and the default icon is compared
 * with a fresh drawing.
 */
#include "core/context/window_icon.h"

#include <gtest/gtest.h>

namespace quorvella::context {
namespace {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// Both fractions must be at least 0 and below 1, or the index leaves the row or the picture. At
// side 16, the point (0.22, 0.6) gives column 3 and row 9, so its bytes start at (9 * 16 + 3) * 4
// = 588.
Rgba pixel(const std::vector<std::uint8_t>& icon, std::size_t side, double fx, double fy) {
  const auto column = static_cast<std::size_t>(fx * static_cast<double>(side));
  const auto row = static_cast<std::size_t>(fy * static_cast<double>(side));
  const std::uint8_t* p = &icon[(row * side + column) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The picture is the same at every size: points given as fractions of the side.
TEST(WindowIcon, ShowsAWhiteTileWithABlueWindowOnATransparentGroundAtEverySize) {
  const Rgba clear{0, 0, 0, 0}, white{255, 255, 255, 255}, blue{37, 99, 235, 255};
  const struct {
    const char* what;
    double x, y;
    Rgba expected;
  } points[] = {
      {"top-left corner, outside the rounding", 0.01, 0.01, clear},
      {"bottom-right corner, outside the rounding", 0.99, 0.99, clear},
      {"tile, left of the glyph", 0.12, 0.5, white},
      {"tile, below the glyph", 0.5, 0.85, white},
      {"the glyph's title bar", 0.5, 0.28, blue},
      {"the glyph's left frame", 0.22, 0.6, blue},
      {"the glyph's pane", 0.5, 0.55, white},
  };
  for (std::size_t side : {16u, 48u, 256u}) {
    const auto icon = draw_app_icon(side);
    // The size must hold before pixel indexes into the data, so a wrong one ends the test here.
    ASSERT_EQ(icon.size(), side * side * 4);
    for (const auto& p : points)
      EXPECT_EQ(pixel(icon, side, p.x, p.y), p.expected) << side << ": " << p.what;
  }
}

TEST(WindowIcon, DefaultIsTheSixteenPixelDrawingWithSoftEdges) {
  const auto& icon = default_window_icon();
  const auto drawn = draw_app_icon(default_icon_side);
  ASSERT_EQ(icon.size(), 1024u);
  EXPECT_TRUE(std::equal(icon.begin(), icon.end(), drawn.begin(), drawn.end()));
  // The tile's rounded corner is partly covered: neither ground nor solid.
  const int corner_alpha = icon[(1 * 16 + 0) * 4 + 3];
  // This is byte 67, the alpha of the first pixel in the second row. A hard-edged drawing would
  // give 0 or 255.
  EXPECT_GT(corner_alpha, 0);
  EXPECT_LT(corner_alpha, 255);
}

} // namespace
} // namespace quorvella::context
