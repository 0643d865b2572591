#pragma once
// The station kinds the program speaks to, their names as stored and sent, and the labels they are shown by.
#include <array>
#include <expected>
#include <string>
#include <string_view>

namespace quorvella::input {

// `count` last: the number of kinds, against which their names are checked (model/station_type.h).
enum class StationType { newapi, sub2api, deepseek, count };

struct StationTypeName {
  StationType value;
  std::string_view text;
  std::string_view label; // as the pages, the detection and the refusal of an unknown kind name it
};

inline constexpr std::array<StationTypeName, 3> station_type_names{{
    {StationType::newapi, "newapi", "NewAPI"},
    {StationType::sub2api, "sub2api", "Sub2API"},
    {StationType::deepseek, "deepseek", "DeepSeek"},
}};

std::string_view station_type_label(StationType kind);

// What a user typed or a file brought: trimmed, then one of the names (a blank kind is NewAPI); anything else is
// refused, with the labels of the kinds there are.
std::expected<StationType, std::string> normalize_station_type(std::string_view text);

} // namespace quorvella::input
