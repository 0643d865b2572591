#pragma once
// The station kinds the program speaks to, and their names as stored and sent.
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
};

inline constexpr std::array<StationTypeName, 3> station_type_names{{
    {StationType::newapi, "newapi"},
    {StationType::sub2api, "sub2api"},
    {StationType::deepseek, "deepseek"},
}};

// What a user typed or a file brought: trimmed, then one of the names (a blank kind is NewAPI); anything else is
// refused.
std::expected<StationType, std::string> normalize_station_type(std::string_view text);

} // namespace quorvella::input
