#pragma once
// A DeepSeek station's balance: by API key from the public API, or by platform login token from the platform's user
// summary and the month's usage.
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/net/station_failure.h"
#include "core/providers/context.h"
#include "core/replies/deepseek.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace quorvella::providers {

// Platform mode when `authMode` is exactly "login", API-key mode otherwise. DeepSeek stations are never reached at
// their `baseUrl`, only at the fixed DeepSeek origins of the context.
std::expected<BalanceSnapshot, net::StationFailure> fetch_deepseek_info(const ProviderContext& ctx,
                                                                        const Station& station);

// The first entry in exactly "CNY", else the first entry.
std::optional<DeepSeekBalanceInfo> pick_cny_balance_info(const std::vector<DeepSeekBalanceInfo>& infos);

// Sum of all normal and bonus wallet balances; an unreadable balance counts 0.
double deepseek_wallet_total(const DeepSeekUserSummary& summary);

} // namespace quorvella::providers
