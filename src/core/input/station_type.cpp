/*
 * Maps text to a station kind and a kind to its label by scanning station_type_names, which also
 * supplies the list in the refusal.
 */
#include "core/input/station_type.h"

#include "core/text/unicode.h"

namespace quorvella::input {

std::string_view station_type_label(StationType kind) {
  for (const auto& name : station_type_names)
    if (name.value == kind)
      return name.label;
  return {};
}

std::expected<StationType, std::string> normalize_station_type(std::string_view input) {
  const std::string_view s = text::trim(input);
  if (s.empty())
    return StationType::newapi;
  // The comparison is exact and case-sensitive: "newapi" is accepted, its label "NewAPI" is
  // refused.
  for (const auto& name : station_type_names)
    if (name.text == s)
      return name.value;
  std::string refusal = "站点类型不支持（仅支持 ";
  for (std::size_t i = 0; i < station_type_names.size(); ++i)
    refusal += (i == 0 ? "" : " / ") + std::string(station_type_names[i].label);
  return std::unexpected(refusal + "）");
}

} // namespace quorvella::input
