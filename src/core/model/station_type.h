#pragma once
// A station's kind and sign-in mode as the store and the pages spell them. The kind is read from the stored
// `stationType` byte for byte: another letter case or a blank around it is no kind at all, and an empty kind is
// NewAPI.
#include "core/input/station_type.h"
#include "core/json/named.h"
#include "core/text/unicode.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella {

using input::StationType;

// "login": the program signs in with the stored account; any other mode uses the credentials as entered.
enum class AuthMode { login, manual, count };

} // namespace quorvella

template <> struct quorvella::json::Names<quorvella::StationType> {
  static constexpr std::string_view name = "StationType";
  static constexpr const auto& table = input::station_type_names;
  static_assert(names_each_value_once(table));
};

template <> struct quorvella::json::Names<quorvella::AuthMode> {
  static constexpr std::string_view name = "AuthMode";
  static constexpr std::array<Name<AuthMode>, 2> table{{{AuthMode::login, "login"}, {AuthMode::manual, "manual"}}};
  static_assert(names_each_value_once(table));
};

namespace quorvella {

inline std::optional<StationType> station_kind(const json::Named<StationType>& stored) {
  if (const auto kind = stored.known())
    return kind;
  if (stored.text().empty())
    return StationType::newapi;
  return std::nullopt;
}

// The mode as typed or imported, blanks around it gone: " login " is sign-in mode, "Login" stays another text.
inline json::Named<AuthMode> trimmed_mode(const json::Named<AuthMode>& mode) {
  return json::Named<AuthMode>(text::trim(mode.text()));
}

} // namespace quorvella
