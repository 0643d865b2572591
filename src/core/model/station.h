#pragma once
// One registered relay station. The credential fields (`station_credentials`) are plain text in
// memory and in command answers; the store encrypts them.
#include "core/json/record.h"
#include "core/model/station_type.h"

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella {

struct Station {
  std::string id;
  std::string name;
  std::string baseUrl;
  std::string cookie;
  std::string newApiUser;
  json::Named<AuthMode> authMode;
  std::string loginUsername;
  std::string loginPassword;
  json::Named<StationType> stationType;
  bool enabled = false;
  std::uint64_t refreshIntervalSec = 0;
  double lowBalanceThreshold = 0;
  double changeThreshold = 0;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  friend bool operator==(const Station&, const Station&) = default;
};

// One credential field and what its handling differs in.
struct CredentialField {
  std::string Station::*member;
  std::string_view encrypt_failure; // the save's message when the field cannot be enciphered
  bool sign_in_only;                // needed for automatic sign-in only: an edit in any other mode empties it
};

// The credential fields, in the order the store handles them (which decides which failure is reported
// first). Whatever enciphers, drops, copies or empties credentials walks this table, so a field added here
// is never stored in clear nor lost on a write-back for having been missed somewhere.
inline constexpr std::array<CredentialField, 4> station_credentials{{
    {&Station::cookie, "Cookie 加密失败: {}", false},
    {&Station::newApiUser, "new_api_user 加密失败: {}", false},
    {&Station::loginUsername, "登录账号加密失败: {}", false},
    {&Station::loginPassword, "登录密码加密失败: {}", true},
}};

// Every credential of `from` onto `to`; nothing else changes.
void copy_credentials(Station& to, const Station& from);
// Every credential emptied.
void clear_credentials(Station& station);

std::expected<Station, std::string> deserialize_station(std::string_view text);
std::expected<std::vector<Station>, std::string> deserialize_station_list(std::string_view text);
// Command arguments: an object by key or an array by position.
std::expected<Station, std::string> station_from_value(const json::Value& value);
std::expected<std::vector<Station>, std::string> station_list_from_value(const json::Value& value);
inline Station station_clone(const Station& station) {
  return station;
}

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::Station> {
  using T = Station;
  static constexpr std::string_view name = "Station";
  static constexpr auto fields = std::tuple{
      field("id", &T::id),
      field("name", &T::name),
      field("baseUrl", &T::baseUrl),
      field("cookie", &T::cookie),
      field("newApiUser", &T::newApiUser),
      field("authMode", &T::authMode, json::empty),
      field("loginUsername", &T::loginUsername, ""),
      field("loginPassword", &T::loginPassword, ""),
      field("stationType", &T::stationType),
      field("enabled", &T::enabled),
      field("refreshIntervalSec", &T::refreshIntervalSec),
      field("lowBalanceThreshold", &T::lowBalanceThreshold),
      field("changeThreshold", &T::changeThreshold),
      field("createdAt", &T::createdAt),
      field("updatedAt", &T::updatedAt),
  };
};
