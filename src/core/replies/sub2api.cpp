/*
 * Reads Sub2API reply bodies by choosing the payload type for the one envelope. The envelope's
 * `code` is filled in but not judged, so a reply with a nonzero code can still be a successful
 * read.
 */
#include "core/replies/sub2api.h"

namespace quorvella {

std::expected<Sub2ApiEnvelope<Sub2ApiLoginData>, std::string> deserialize_sub2api_login_reply(std::string_view body) {
  return json::read<Sub2ApiEnvelope<Sub2ApiLoginData>>(body);
}

// Meant for the same body as the sign-in reader above, which requires an access token that a
// second-step answer lacks.
std::expected<Sub2ApiEnvelope<Sub2ApiTwoStepData>, std::string>
deserialize_sub2api_two_step_reply(std::string_view body) {
  return json::read<Sub2ApiEnvelope<Sub2ApiTwoStepData>>(body);
}

std::expected<Sub2ApiEnvelope<Sub2ApiUser>, std::string> deserialize_sub2api_user_reply(std::string_view body) {
  return json::read<Sub2ApiEnvelope<Sub2ApiUser>>(body);
}

std::expected<Sub2ApiEnvelope<DashboardStats>, std::string> deserialize_sub2api_stats_reply(std::string_view body) {
  return json::read<Sub2ApiEnvelope<DashboardStats>>(body);
}

std::expected<Sub2ApiEnvelope<PublicSettings>, std::string> deserialize_sub2api_settings_reply(std::string_view body) {
  return json::read<Sub2ApiEnvelope<PublicSettings>>(body);
}

std::expected<Sub2ApiEnvelope<DashboardModelsResponse>, std::string>
deserialize_sub2api_models_reply(std::string_view body) {
  return json::read<Sub2ApiEnvelope<DashboardModelsResponse>>(body);
}

// For replies whose payload has no fixed shape, or where only `code` and `message` matter.
std::expected<Sub2ApiEnvelope<json::Value>, std::string> deserialize_sub2api_value_reply(std::string_view body) {
  return json::read<Sub2ApiEnvelope<json::Value>>(body);
}

} // namespace quorvella
