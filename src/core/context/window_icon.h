#pragma once
// The program's icon: a white rounded tile with a blue window glyph on a transparent ground. The 16 × 16 form is
// every window's icon; the same drawing at larger sizes serves taskbars, menus and the installed icon theme.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvella::context {

inline constexpr std::size_t default_icon_side = 16;
// Four bytes a pixel (red, green, blue, alpha, not premultiplied), rows from top to bottom.
using DefaultWindowIcon = std::array<std::uint8_t, default_icon_side * default_icon_side * 4>;

// The icon drawn `side` pixels square (side ≥ 1), in the byte order of `DefaultWindowIcon`.
std::vector<std::uint8_t> draw_app_icon(std::size_t side);

// The 16 × 16 icon, drawn once.
const DefaultWindowIcon& default_window_icon();

} // namespace quorvella::context
