#include "core/input/station_type.h"

#include "core/text/unicode.h"

namespace quorvella::input {

std::expected<StationType, std::string> normalize_station_type(std::string_view input) {
  const std::string_view s = text::trim(input);
  if (s.empty())
    return StationType::newapi;
  for (const auto& name : station_type_names)
    if (name.text == s)
      return name.value;
  return std::unexpected(std::string("站点类型不支持（仅支持 NewAPI / Sub2API / DeepSeek）"));
}

} // namespace quorvella::input
