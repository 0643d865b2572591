#pragma once
// The DeepSeek platform's user summary for a platform login token: wallets and monthly figures; a token the platform
// does not take is refused in its words.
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

std::expected<DeepSeekUserSummary, net::StationFailure> fetch_deepseek_platform_summary(const ProviderContext& ctx,
                                                                                        std::string_view token);

} // namespace quorvella::providers
