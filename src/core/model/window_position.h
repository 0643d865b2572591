#pragma once
// Where a window moved to: its outer top-left corner in physical pixels, as the shell tells that window's page.
#include "core/json/field_table.h"

#include <cstdint>
#include <string_view>
#include <tuple>

namespace quorvella {

struct WindowPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::WindowPosition> {
  using T = WindowPosition;
  static constexpr std::string_view name = "WindowPosition";
  static constexpr auto fields = std::tuple{field("x", &T::x), field("y", &T::y)};
};
