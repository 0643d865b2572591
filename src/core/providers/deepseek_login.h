#pragma once
// Signing a DeepSeek account in: the platform first, then the chat site, whose token only counts once the platform
// accepts it.
#include "core/net/station_failure.h"
#include "core/providers/context.h"
#include "core/providers/deepseek_token_search.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::providers {

// The token exactly as the site returned it (the caller cleans it) and the account's display name.
std::expected<DeepSeekSignIn, net::StationFailure> login_deepseek(const ProviderContext& ctx, std::string_view account,
                                                                  std::string_view password);

// The platform's three sign-in endpoints in turn; why none gave a token is not reported.
std::optional<DeepSeekSignIn> login_deepseek_platform(const ProviderContext& ctx, std::string_view account,
                                                      std::string_view password);

std::expected<DeepSeekSignIn, net::StationFailure>
login_deepseek_chat(const ProviderContext& ctx, std::string_view account, std::string_view password);

} // namespace quorvella::providers
