/*
 * Reads a DeepSeek reply body into the record named in each call; keys and fallbacks come from the
 * field tables in the header.
 */
#include "core/replies/deepseek.h"

namespace quorvella {

std::expected<DeepSeekBalanceResponse, std::string> deserialize_deepseek_balance_response(std::string_view body) {
  return json::read<DeepSeekBalanceResponse>(body);
}

std::expected<DeepSeekApiErrorEnvelope, std::string> deserialize_deepseek_api_error_envelope(std::string_view body) {
  return json::read<DeepSeekApiErrorEnvelope>(body);
}

std::expected<DeepSeekPlatformEnvelope, std::string> deserialize_deepseek_platform_envelope(std::string_view body) {
  return json::read<DeepSeekPlatformEnvelope>(body);
}

// Success means only that the body could be read; the codes inside are not looked at.
std::expected<DeepSeekLoginEnvelope, std::string> deserialize_deepseek_login_envelope(std::string_view body) {
  return json::read<DeepSeekLoginEnvelope>(body);
}

} // namespace quorvella
