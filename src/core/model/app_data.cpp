/*
 * Binds the shared JSON record code to the stored document and its settings. Reading, from text or
 * from a parsed value, gives a record or an error text; writing picks the pretty store form or the
 * compact answer form. No state is kept between calls.
 */
#include "core/model/app_data.h"

#include <utility>

namespace quorvella {

AppData default_app_data() {
  return AppData{};
}

std::expected<AppData, std::string> deserialize_app_data(std::string_view bytes) {
  return json::read<AppData>(bytes);
}

std::expected<AppSettings, std::string> deserialize_app_settings(std::string_view text) {
  return json::read<AppSettings>(text);
}

std::expected<AppSettings, std::string> app_settings_from_value(const json::Value& value) {
  return json::from_value<AppSettings>(value);
}

std::string write_store_json(const AppData& data) {
  return json::write(data, json::Form::store);
}

void write_store_json(const AppData& data, const json::Sink& sink) {
  json::write(data, json::Form::store, sink);
}

std::string app_data_to_json(const AppData& data, std::string storage) {
  // The move hands the caller's buffer on; a copy need not keep its spare capacity.
  return json::write(data, json::Form::answer, std::move(storage));
}

std::string serialize_app_settings(const AppSettings& settings, json::Form form) {
  return json::write(settings, form);
}

} // namespace quorvella
