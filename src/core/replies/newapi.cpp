/*
 * Reads NewAPI reply bodies: each function picks the payload type, and the shared envelope
 * template keeps just `data`. The station's flag and message are read from the same body by a
 * separate call.
 */
#include "core/replies/newapi.h"

namespace quorvella {

std::expected<NewApiLoginEnvelope, std::string> deserialize_newapi_login_envelope(std::string_view body) {
  return json::read<NewApiLoginEnvelope>(body);
}

// A missing `success` counts as true, so {"data":1} gives a verdict of success with an empty
// message.
std::expected<NewApiVerdict, std::string> deserialize_newapi_verdict(std::string_view body) {
  return json::read<NewApiVerdict>(body);
}

std::expected<NewApiEnvelope<NewApiTwoStepData>, std::string> deserialize_newapi_two_step_reply(std::string_view body) {
  return json::read<NewApiEnvelope<NewApiTwoStepData>>(body);
}

std::expected<NewApiEnvelope<UserData>, std::string> deserialize_newapi_user_reply(std::string_view body) {
  return json::read<NewApiEnvelope<UserData>>(body);
}

std::expected<NewApiEnvelope<StatusData>, std::string> deserialize_newapi_status_reply(std::string_view body) {
  return json::read<NewApiEnvelope<StatusData>>(body);
}

std::expected<NewApiEnvelope<std::vector<NewApiModelUsage>>, std::string>
deserialize_newapi_usage_reply(std::string_view body) {
  return json::read<NewApiEnvelope<std::vector<NewApiModelUsage>>>(body);
}

// Sets no shape for `data`, so a text, a list or null reads as well as an object.
std::expected<NewApiEnvelope<json::Value>, std::string> deserialize_newapi_value_reply(std::string_view body) {
  return json::read<NewApiEnvelope<json::Value>>(body);
}

} // namespace quorvella
