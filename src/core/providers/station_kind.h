#pragma once
// The three station kinds, read from the stored `stationType` byte for byte: another letter case or a blank around
// the kind is no kind at all, and an empty kind is NewAPI.
#include "core/text/fill.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvella::providers {

enum class StationKind { newapi, sub2api, deepseek };

inline std::optional<StationKind> station_kind(std::string_view stored) {
  if (stored.empty() || stored == "newapi")
    return StationKind::newapi;
  if (stored == "sub2api")
    return StationKind::sub2api;
  if (stored == "deepseek")
    return StationKind::deepseek;
  return std::nullopt;
}

inline std::string unsupported_kind_text(std::string_view stored) {
  return text::fill("不支持的站点类型: {}", {stored});
}

} // namespace quorvella::providers
