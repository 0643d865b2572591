#pragma once
// The DeepSeek platform's user summary for a platform login token: wallets and monthly figures, and the test of whether
// the platform accepts a token at all.
#include "core/net/http_client.h"
#include "core/providers/context.h"
#include "core/replies/deepseek.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::providers {

// The browser-like headers of the platform's own API calls, ending with the bearer token.
std::vector<net::Header> deepseek_platform_headers(const std::string& platform_origin, std::string_view token);

std::expected<DeepSeekUserSummary, std::string> fetch_deepseek_platform_summary(const ProviderContext& ctx,
                                                                                std::string_view token);

// True when a platform message says that the token was refused ("invalid token", "authorization failed").
bool deepseek_token_refused(std::string_view message);

} // namespace quorvella::providers
