/*
 * Builds a DeepSeek station's balance snapshot along one of two paths. fetch_deepseek_info cleans
 * the stored credential and picks the path by authMode: an API key takes one request for balance
 * and currency, a platform token fetches the user summary and then the month's usage. Both start
 * from base_snapshot and end in finish. On the platform path a failed summary fails the whole
 * fetch, while the usage replies are optional. Amounts must be merged before costs, because costs
 * are matched to the model rows that amounts bring.
 */
#include "core/providers/deepseek_balance.h"

#include "core/input/cleaners.h"
#include "core/json/value.h"
#include "core/net/http_client.h"
#include "core/net/reply_reading.h"
#include "core/providers/deepseek_number.h"
#include "core/providers/deepseek_summary.h"
#include "core/providers/deepseek_usage.h"
#include "core/providers/model_rows.h"
#include "core/providers/sub2api.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"
#include "core/time/clock.h"
#include "core/time/utc8.h"
#include "core/url/station_address.h"

#include <utility>

namespace quorvella::providers {

using url::station_origin;

namespace {

// One quota unit is one unit of money here, so costs go into the quota fields unscaled. A blank
// newApiUser shows as "DeepSeek".
BalanceSnapshot base_snapshot(const Station& station) {
  BalanceSnapshot s{};
  s.stationId = station.id;
  s.stationName = station.name;
  const std::string_view name = text::trim(station.newApiUser);
  s.username = name.empty() ? "DeepSeek" : std::string(name);
  s.quotaPerUnit = 1.0;
  s.status = SnapshotStatus::success;
  return s;
}

// Runs last on both paths: statsCount is taken from the rows as they stand, so models added
// afterwards would not be counted.
BalanceSnapshot finish(BalanceSnapshot s, const time::Clock& clock) {
  s.statsCount = s.models.size();
  zero_non_finite_figures(s);
  s.fetchedAt = time::unix_now_secs(clock);
  return s;
}

std::expected<BalanceSnapshot, net::StationFailure> fetch_by_api_key(const ProviderContext& ctx, const Station& station,
                                                                     std::string_view cleaned) {
  // A second cleaning can still change the text (a second "Bearer ", quotes inside quotes).
  const std::string key = input::normalize_token_input(cleaned);
  // The caller's check saw the text after one cleaning; the second may leave nothing, so emptiness
  // is tested again before a request goes out.
  if (key.empty())
    return std::unexpected(net::failure_of(net::FailureKind::deepseek_api_key_missing));
  auto client = net::build_http_client(ctx.http);
  if (!client)
    return std::unexpected(client.error());

  const std::string url = station_origin(ctx.deepseek.api) + "/user/balance";
  auto reply = net::read_reply(*client, {net::Method::get,
                                         url,
                                         {{"accept", "application/json"}, {"authorization", "Bearer " + key, true}},
                                         std::nullopt});
  if (!reply)
    return std::unexpected(reply.error());
  const std::string& body = reply->text;
  // The service's own words ("Authentication Fails, …") add nothing for the user, who must make a new key.
  if (reply->status == 401 && deserialize_deepseek_api_error_envelope(body))
    return std::unexpected(net::failure_of(net::FailureKind::deepseek_api_key_refused));
  // A 401 whose body is not the API's error envelope also ends here, reported by its status rather
  // than as a refused key.
  if (reply->status < 200 || reply->status > 299)
    return std::unexpected(net::status_failure(*reply, url));
  auto balance = deserialize_deepseek_balance_response(body);
  if (!balance)
    return std::unexpected(
        net::failure_of(net::FailureKind::unreadable_reply, text::fill("解析 DeepSeek 余额失败: {}\n响应前200字符: {}",
                                                                       {balance.error(), net::body_preview(body)})));
  const auto info = pick_cny_balance_info(balance->balance_infos);
  // Empty only for an empty list. An entry in another currency is still used, and the snapshot
  // then takes that currency.
  if (!info)
    return std::unexpected(net::failure_of(net::FailureKind::unreadable_reply, "DeepSeek 余额响应缺少 balance_infos"));
  // An amount that does not read is a failure and not 0, which would look like an empty account.
  const auto amount = deepseek_number(info->total_balance.text);
  if (!amount) {
    const bool blank = text::is_blank(info->total_balance.text);
    return std::unexpected(
        net::failure_of(net::FailureKind::unreadable_reply,
                        text::fill("解析 DeepSeek total_balance 失败: {}",
                                   {blank ? "cannot parse float from empty string" : "invalid float literal"})));
  }
  auto s = base_snapshot(station);
  s.currentBalance = *amount;
  s.currency = info->currency;
  return finish(std::move(s), ctx.clock);
}

// One platform usage request. Its failures are dropped: the figures it would give keep their values.
std::optional<json::Value> fetch_usage(const ProviderContext& ctx, std::string_view login_token, std::string_view path,
                                       const time::CivilDate& date) {
  const std::string token = input::normalize_token_input(login_token);
  if (token.empty())
    return std::nullopt;
  auto client = net::build_http_client(ctx.http);
  if (!client)
    return std::nullopt;
  // The month goes out unpadded: May 2031 gives "?month=5&year=2031".
  const std::string url = ctx.deepseek.platform + std::string(path) + "?month=" + std::to_string(date.month) +
                          "&year=" + std::to_string(date.year);
  auto reply = net::read_checked_reply(
      *client, {net::Method::get, url, deepseek_platform_headers(ctx.deepseek.platform, token), std::nullopt});
  if (!reply)
    return std::nullopt;
  auto value = json::parse_value(reply->text);
  if (!value)
    return std::nullopt;
  return std::move(*value);
}

// Month counts fill the totals and today's counts the today fields. todayTokens is input plus
// response, so 300 and 120 give 420. The model rows are replaced here, still without their costs.
void merge_amount(BalanceSnapshot& s, DeepSeekAmountSummary amount) {
  s.totalTokens = all_tokens(amount.month_counts);
  s.requestCount = amount.month_counts.request_count;
  s.todayInputTokens = input_tokens(amount.today_counts);
  s.todayTokens = s.todayInputTokens + amount.today_counts.response_tokens;
  s.todayOutputTokens = amount.today_counts.response_tokens;
  s.todayRequestCount = amount.today_counts.request_count;
  s.models = std::move(amount.model_rows);
}

void merge_cost(BalanceSnapshot& s, const DeepSeekCostSummary& cost) {
  // A month without a cost above 0 keeps the figure already taken from the summary's
  // monthly_costs.
  if (cost.month_cost > 0)
    s.historicalConsumption = s.totalQuota = cost.month_cost;
  if (cost.today_cost > 0)
    s.todayActualCost = s.todayCost = cost.today_cost;
  // Without rows from the amount reply there is nothing to attach a model's cost to; the totals
  // above are set all the same.
  if (s.models.empty() || cost.model_costs.empty())
    return;
  for (auto& row : s.models) {
    const auto it = cost.model_costs.find(row.modelName);
    // A model missing from the cost reply keeps the figures it had.
    if (it == cost.model_costs.end())
      continue;
    row.quota = row.quotaUsd = it->second;
    // The ratio is money per token: a cost of 2 over 4000 tokens gives 0.0005. A row without
    // tokens gets 0, which avoids a division by zero.
    row.ratio = row.tokenUsed > 0 ? it->second / row.tokenUsed : 0;
  }
  // The loop has just filled in the figure the rows are sorted by, so any earlier order may no
  // longer hold.
  if (s.models.size() >= 2)
    sort_models_by_quota_usd(s.models);
}

// The first normal wallet decides, then the first bonus wallet, and CNY stands in when the account
// has neither.
std::string platform_currency(const DeepSeekUserSummary& summary) {
  if (!summary.normal_wallets.empty())
    return summary.normal_wallets.front().currency;
  if (!summary.bonus_wallets.empty())
    return summary.bonus_wallets.front().currency;
  return "CNY";
}

std::expected<BalanceSnapshot, net::StationFailure> fetch_by_platform(const ProviderContext& ctx,
                                                                      const Station& station, std::string_view token) {
  auto summary = fetch_deepseek_platform_summary(ctx, token);
  if (!summary)
    return std::unexpected(summary.error());

  auto s = base_snapshot(station);
  s.currency = platform_currency(*summary);
  s.currentBalance = deepseek_wallet_total(*summary);
  if (!summary->monthly_costs.empty()) {
    // A first figure for the month, with an unreadable amount counting 0; merge_cost replaces it
    // when the cost reply gives one above 0.
    s.historicalConsumption = s.totalQuota = deepseek_number(summary->monthly_costs.front().amount).value_or(0);
  }

  // Both requests ask for the same month, even when they straddle its end.
  const time::CivilDate today = time::utc8_date(time::unix_now_secs(ctx.clock));
  // A request that fails or a reply that cannot be summarized skips only its own merge, and the
  // snapshot still succeeds.
  if (auto reply = fetch_usage(ctx, token, "/api/v0/usage/amount", today)) {
    if (auto amount = summarize_deepseek_amount(*reply, ctx.clock))
      merge_amount(s, std::move(*amount));
  }
  if (auto reply = fetch_usage(ctx, token, "/api/v0/usage/cost", today)) {
    if (auto cost = summarize_deepseek_cost(*reply, ctx.clock))
      merge_cost(s, *cost);
  }
  // The summary's own counts stand in when the amount reply brought no tokens: monthly_token_usage
  // first, then monthly_usage, and 0 when neither reads.
  if (s.totalTokens <= 0)
    s.totalTokens = deepseek_number(summary->monthly_token_usage).value_or(0);
  if (s.totalTokens <= 0)
    s.totalTokens = deepseek_number(summary->monthly_usage).value_or(0);
  return finish(std::move(s), ctx.clock);
}

} // namespace

std::optional<DeepSeekBalanceInfo> pick_cny_balance_info(const std::vector<DeepSeekBalanceInfo>& infos) {
  for (const auto& info : infos) {
    if (info.currency == "CNY")
      return info;
  }
  if (infos.empty())
    return std::nullopt;
  return infos.front();
}

double deepseek_wallet_total(const DeepSeekUserSummary& summary) {
  const auto sum = [](const std::vector<DeepSeekWallet>& wallets) {
    double total = 0;
    for (const auto& w : wallets)
      total += deepseek_number(w.balance).value_or(0);
    return total;
  };
  return sum(summary.normal_wallets) + sum(summary.bonus_wallets);
}

std::expected<BalanceSnapshot, net::StationFailure> fetch_deepseek_info(const ProviderContext& ctx,
                                                                        const Station& station) {
  // The cookie field holds the API key or the platform token, depending on authMode. An empty one
  // is reported as the credential that mode needs, before any request is made.
  const std::string cleaned = input::normalize_token_input(station.cookie);
  const bool platform = station.authMode == AuthMode::login;
  if (cleaned.empty()) {
    return std::unexpected(net::failure_of(platform ? net::FailureKind::deepseek_sign_in_missing
                                                    : net::FailureKind::deepseek_api_key_missing));
  }
  return platform ? fetch_by_platform(ctx, station, cleaned) : fetch_by_api_key(ctx, station, cleaned);
}

} // namespace quorvella::providers
