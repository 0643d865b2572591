/*
 * Turns parsed JSON values into typed command inputs, or into an error text, and writes the update
 * window's payload as compact JSON. The field tables in the header describe the records, so each
 * function only names its type.
 */
#include "core/model/command_inputs.h"

namespace quorvella {

std::expected<AppDataImport, std::string> app_data_import_from_value(const json::Value& value) {
  return json::from_value<AppDataImport>(value);
}

std::expected<NewApiLoginInput, std::string> newapi_login_input_from_value(const json::Value& value) {
  return json::from_value<NewApiLoginInput>(value);
}

std::expected<UpdateWindowPayload, std::string> update_window_payload_from_value(const json::Value& value) {
  return json::from_value<UpdateWindowPayload>(value);
}

std::string serialize_update_window_payload(const UpdateWindowPayload& payload) {
  return json::write(payload, json::Form::answer);
}

} // namespace quorvella
