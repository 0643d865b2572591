/*
 * Defines three records and the tables that tie their members to JSON keys. A parsed value becomes
 * a record through the from_value functions or comes back as an error text; of the three, the
 * update payload also has a function that writes it. The enum's name table stands between the enum
 * and the struct that holds it, because a specialisation must be declared before anything
 * instantiates the template for that type.
 */
#pragma once
// Records that commands take whole as one argument; they arrive as parsed values only.
#include "core/json/record.h"
#include "core/model/app_data.h"
#include "core/model/review.h"
#include "core/model/station.h"

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace quorvella {

// The input of import_app_data.
struct AppDataImport {
  AppSettings settings;
  std::vector<Station> stations;
  std::vector<LocalStationReviewRecord> localStationReviews;
};

// The input of login_newapi; the password goes only to the sign-in request.
struct NewApiLoginInput {
  std::string baseUrl;
  std::string username;
  std::string password;
};

// "required" for an update the user must install, "available" for one offered.
enum class UpdateMode { available, required, count };

} // namespace quorvella

template <> struct quorvella::json::Names<quorvella::UpdateMode> {
  static constexpr std::string_view name = "UpdateMode";
  // The size 2 equals UpdateMode::count, as available is 0 and required is 1; count is no mode and
  // has no row. A new mode goes before count and needs its own row and a larger size.
  static constexpr std::array<Name<UpdateMode>, 2> table{
      {{UpdateMode::available, "available"}, {UpdateMode::required, "required"}}};
  static_assert(names_each_value_once(table));
};

namespace quorvella {

// What the update window shows.
struct UpdateWindowPayload {
  json::Named<UpdateMode> mode;
  std::string currentVersion;
  std::string latestVersion;
  std::string minSupportedVersion;
  std::vector<std::string> notes;
  std::string primaryUpdateLink;
  // Unlike the strings above, this link and the error message can be absent, and an absent one
  // does not equal an empty string in the comparison below.
  std::optional<std::string> fallbackUpdateLink;
  std::optional<std::string> errorMessage;

  friend bool operator==(const UpdateWindowPayload&, const UpdateWindowPayload&) = default;
};

std::expected<AppDataImport, std::string> app_data_import_from_value(const json::Value& value);
std::expected<NewApiLoginInput, std::string> newapi_login_input_from_value(const json::Value& value);
std::expected<UpdateWindowPayload, std::string> update_window_payload_from_value(const json::Value& value);
// The answer of get_update_window_payload and the "update-popup-data" payload, as JSON text.
std::string serialize_update_window_payload(const UpdateWindowPayload& payload);
inline UpdateWindowPayload clone_update_window_payload(const UpdateWindowPayload& payload) {
  return payload;
}

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::AppDataImport> {
  using T = AppDataImport;
  static constexpr std::string_view name = "AppDataImport";
  // The order matters as well as the keys, since an argument in array form is read by position:
  // settings is element 0, stations 1 and localStationReviews 2. Only the last carries an empty
  // list as its third argument.
  static constexpr auto fields = std::tuple{
      field("settings", &T::settings),
      field("stations", &T::stations),
      field("localStationReviews", &T::localStationReviews, std::vector<LocalStationReviewRecord>{}),
  };
};

template <> struct quorvella::json::Record<quorvella::NewApiLoginInput> {
  using T = NewApiLoginInput;
  static constexpr std::string_view name = "NewApiLoginInput";
  static constexpr auto fields =
      std::tuple{field("baseUrl", &T::baseUrl), field("username", &T::username), field("password", &T::password)};
};

template <> struct quorvella::json::Record<quorvella::UpdateWindowPayload> {
  using T = UpdateWindowPayload;
  static constexpr std::string_view name = "UpdateWindowPayload";
  // The mode goes through the name table above, so its JSON text is a word such as "required", not
  // the enum's number.
  static constexpr auto fields = std::tuple{
      field("mode", &T::mode),
      field("currentVersion", &T::currentVersion),
      field("latestVersion", &T::latestVersion),
      field("minSupportedVersion", &T::minSupportedVersion),
      field("notes", &T::notes),
      field("primaryUpdateLink", &T::primaryUpdateLink),
      field("fallbackUpdateLink", &T::fallbackUpdateLink),
      field("errorMessage", &T::errorMessage),
  };
};
