/*
 * Turns JSON text or an already parsed JSON value into stations through the field table in
 * `Record<Station>`, a failure coming back as the error string, and copies or empties credentials
 * by walking `station_credentials`.
 */
#include "core/model/station.h"

namespace quorvella {

std::expected<Station, std::string> deserialize_station(std::string_view text) {
  return json::read<Station>(text);
}

std::expected<std::vector<Station>, std::string> deserialize_station_list(std::string_view text) {
  return json::read<std::vector<Station>>(text);
}

std::expected<Station, std::string> station_from_value(const json::Value& value) {
  return json::from_value<Station>(value);
}

std::expected<std::vector<Station>, std::string> station_list_from_value(const json::Value& value) {
  return json::from_value<std::vector<Station>>(value);
}

void copy_credentials(Station& to, const Station& from) {
  for (const auto& field : station_credentials)
    to.*field.member = from.*field.member;
}

void clear_credentials(Station& station) {
  // The strings are emptied in place; the sign-in mode and the other fields keep their values.
  for (const auto& field : station_credentials)
    (station.*field.member).clear();
}

} // namespace quorvella
