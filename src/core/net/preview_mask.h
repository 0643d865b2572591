#pragma once
#include <string>
#include <string_view>

namespace quorvella::net {

// Replaces the string values of token-like keys ("access_token", "session", "secret", ...) with "***",
// so sign-in replies quoted in messages, which are shown and stored in clear, carry no credential.
// Works on any text, also on JSON that is cut off or broken.
std::string mask_token_values(std::string_view text);

} // namespace quorvella::net
