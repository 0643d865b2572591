/*
 * Signs in to a NewAPI station and builds its balance snapshot. The login posts the credentials
 * and returns the session cookie with the user id and a name. `fetch_newapi_info` asks for user,
 * status and usage in that order and gives up at the first failure. The status supplies the quota
 * per unit and the currency, which turn quotas into money; the usage records are summed for the
 * totals and merged into one row per model. Figures that are not finite are zeroed as the last
 * step.
 */
#include "core/providers/newapi.h"

#include "core/json/value.h"
#include "core/model/currency.h"
#include "core/net/session_cookie.h"
#include "core/providers/model_rows.h"
#include "core/providers/newapi_request.h"
#include "core/providers/range.h"
#include "core/text/outside_words.h"
#include "core/text/unicode.h"
#include "core/url/station_address.h"

#include <cmath>
#include <unordered_map>

namespace quorvella::providers {

using url::station_origin;

namespace {

constexpr double default_quota_per_unit = 500'000.0;

// The stations refuse a usage span over 30 days, so a longer setting asks for the last 30.
constexpr std::uint64_t longest_usage_range_hours = 720;

// A missing quota per unit takes the default; anything below 1 counts as 1.
double quota_per_unit_of(const StatusData& status) {
  if (!status.quota_per_unit)
    return default_quota_per_unit;
  // NaN fails this test too and gives 1, so later divisions never meet zero, a negative or NaN:
  // 0.5 becomes 1, 500000 stays.
  return *status.quota_per_unit >= 1 ? *status.quota_per_unit : 1.0;
}

// A rate that is missing or no positive finite number leaves the amount as it is.
double exchange_rate(const std::optional<double>& rate) {
  return rate && std::isfinite(*rate) && *rate > 0 ? *rate : 1.0;
}

std::string newapi_user_name(const UserData& user) {
  if (user.display_name && !user.display_name->empty())
    return *user.display_name;
  if (user.username)
    return *user.username;
  return "NewAPI 用户";
}

} // namespace

std::expected<NewApiLoginResult, net::StationFailure> login_newapi_station(const ProviderContext& context,
                                                                           std::string_view base_url,
                                                                           std::string_view username,
                                                                           std::string_view password) {
  const std::string origin = station_origin(base_url);
  auto client = net::build_http_client(context.http);
  if (!client)
    return std::unexpected(std::move(client.error()));

  net::HttpRequest request;
  request.method = net::Method::post;
  request.url = origin + "/api/user/login?turnstile=";
  request.headers = {{"accept", std::string(browser_accept)},
                     {"accept-language", std::string(browser_accept_language)},
                     {"cache-control", "no-store"},
                     {"pragma", "no-cache"},
                     {"origin", origin},
                     {"referer", origin + "/login"},
                     {"content-type", "application/json"},
                     {"user-agent", std::string(browser_user_agent)}};
  // Only the username is trimmed; the password goes out as given, since spaces may belong to it.
  request.body = json::to_json(json::Value(json::Value::Object{
      {"password", json::Value(password)},
      {"username", json::Value(text::trim(username))},
  }));

  auto reply = net::read_checked_reply(*client, request, net::ReplyRole::login);
  if (!reply)
    return std::unexpected(std::move(reply.error()));
  auto envelope = deserialize_newapi_login_envelope(reply->text);
  // A two-step reply is looked for only after the login envelope failed to parse; a reply that is
  // neither goes to `login_parse_failure` with the envelope's error.
  if (!envelope) {
    // The code it asks for can't be given here, so the account can't sign in with its password.
    if (auto two_step = deserialize_newapi_two_step_reply(reply->text); two_step && two_step->data.require_2fa)
      return std::unexpected(net::failure_of(net::FailureKind::two_step_sign_in));
    return std::unexpected(net::login_parse_failure(envelope.error(), reply->text));
  }
  // The station's answer to these credentials: asking again only counts against the address's sign-in limit.
  if (!envelope->success)
    return std::unexpected(net::refusal_of(net::FailureKind::sign_in_refused, envelope->message));
  if (!envelope->data)
    return std::unexpected(net::failure_of(net::FailureKind::unreadable_reply, "登录成功但响应缺少用户信息"));
  // Success in the body is not enough: without a session cookie there is no session to hand back,
  // so the login fails.
  auto cookie = net::extract_session_cookie(reply->set_cookies);
  if (!cookie)
    return std::unexpected(std::move(cookie.error()));

  const NewApiLoginData& data = *envelope->data;
  NewApiLoginResult result;
  result.session_cookie = *std::move(cookie);
  result.user_id = std::to_string(data.id);
  // Falls from a non-empty display name to the username and then to the id's digits, so an account
  // without names still has something to show.
  if (data.display_name && !data.display_name->empty()) {
    result.display_name = *data.display_name;
  } else if (data.username) {
    result.display_name = *data.username;
  } else {
    result.display_name = result.user_id;
  }
  return result;
}

std::expected<BalanceSnapshot, net::StationFailure>
fetch_newapi_info(const ProviderContext& context, const Station& station, const AppSettings& settings) {
  auto client = net::build_http_client(context.http);
  if (!client)
    return std::unexpected(std::move(client.error()));
  const std::string origin = station_origin(station.baseUrl);
  const std::int64_t end = time::unix_now_secs(context.clock);
  // The capped figure also feeds the averages below: a setting of 1000 gives 720 hours and so
  // 43200 minutes, matching the span asked for.
  const std::uint64_t hours = std::min(settings.statsRangeHours, longest_usage_range_hours);
  const std::int64_t start = range_start_secs(end, hours);
  const std::string user_url = origin + "/api/user/self";
  const std::string status_url = origin + "/api/status";
  const std::string usage_url = origin + "/api/data/self?start_timestamp=" + std::to_string(start) +
                                "&end_timestamp=" + std::to_string(end) + "&default_time=" + settings.defaultTime;

  auto user = request_newapi_data(*client, user_url, station, deserialize_newapi_user_reply);
  if (!user)
    return std::unexpected(std::move(user.error()));
  auto status = request_newapi_data(*client, status_url, station, deserialize_newapi_status_reply);
  if (!status)
    return std::unexpected(std::move(status.error()));
  auto usage = request_newapi_data(*client, usage_url, station, deserialize_newapi_usage_reply);
  if (!usage)
    return std::unexpected(std::move(usage.error()));

  const double per_unit = quota_per_unit_of(*status);
  double tokens = 0;
  double count = 0;
  double quota = 0;
  for (const auto& record : *usage) {
    tokens += record.token_used;
    count += record.count;
    quota += record.quota;
  }
  const NewApiCurrency money = newapi_currency(*status);
  // At least one minute, so a range of 0 hours divides by 1 and not by 0.
  const double minutes = std::max(static_cast<double>(hours) * 60.0, 1.0);

  BalanceSnapshot snapshot;
  snapshot.stationId = station.id;
  snapshot.stationName = station.name;
  snapshot.username = newapi_user_name(*user);
  // With 500000 per unit, a quota of 1250000 and a factor of 7.2, the balance is 2.5 * 7.2 = 18.
  snapshot.currentBalance = user->quota / per_unit * money.factor;
  snapshot.historicalConsumption = user->used_quota / per_unit * money.factor;
  snapshot.requestCount = user->request_count;
  snapshot.statsCount = usage->size();
  snapshot.totalQuota = quota / per_unit * money.factor;
  snapshot.totalTokens = tokens;
  snapshot.averageRpm = count / minutes;
  snapshot.averageTpm = tokens / minutes;
  // The day's figures are plain zeros: none of the three replies is read for them.
  snapshot.todayRequestCount = 0;
  snapshot.todayTokens = 0;
  snapshot.todayInputTokens = 0;
  snapshot.todayOutputTokens = 0;
  snapshot.todayActualCost = 0;
  snapshot.todayCost = 0;
  snapshot.averageResponseMs = 0;
  snapshot.quotaPerUnit = per_unit;
  snapshot.currency = money.currency;
  // A row's money is shown beside the balance in the same currency; its quota stays in quota units.
  snapshot.models = newapi_usage_to_model_rows(*usage, per_unit);
  for (ModelUsageSummary& row : snapshot.models)
    row.quotaUsd *= money.factor;
  sort_models_by_quota(snapshot.models);
  // Read again after the requests, so it tells when the figures were complete and can be later
  // than `end`.
  snapshot.fetchedAt = time::unix_now_secs(context.clock);
  snapshot.status = SnapshotStatus::success;
  snapshot.errorMessage = std::nullopt;
  // The site's name becomes the station's: one line, bounded like every text a station sends.
  if (status->system_name && !text::is_blank(*status->system_name))
    snapshot.apiStationName = text::outside_words(*status->system_name);
  zero_non_finite_figures(snapshot);
  return snapshot;
}

// Gives the symbol and the factor by which dollar amounts are multiplied. A display type, once
// present, decides alone; a bare `custom_currency_symbol` is looked at only without one, and then
// with factor 1.
NewApiCurrency newapi_currency(const StatusData& status) {
  if (status.quota_display_type) {
    const std::string_view type = text::trim(*status.quota_display_type);
    if (type == "CNY")
      return {"¥", exchange_rate(status.usd_exchange_rate)};
    if (type == "CUSTOM") {
      const std::string_view symbol =
          status.custom_currency_symbol ? text::trim(*status.custom_currency_symbol) : std::string_view();
      // Without a usable symbol the rate is dropped too, so dollars are shown as dollars and not
      // converted under the wrong sign.
      if (symbol.empty() || symbol == "¤")
        return {"$", 1};
      return {std::string(symbol), exchange_rate(status.custom_currency_exchange_rate)};
    }
    // A balance monitor shows money, and a quota's own unit is the US dollar.
    if (type == "TOKENS")
      return {"$", 1};
    return {currency_symbol(type), 1};
  }
  if (status.custom_currency_symbol) {
    const std::string_view symbol = text::trim(*status.custom_currency_symbol);
    if (!symbol.empty() && symbol != "¤")
      return {currency_symbol(symbol), 1};
  }
  return {"$", 1};
}

// Rows come in the order their models first appear. The divisor must not be 0, which
// `quota_per_unit_of` ensures for the snapshot.
std::vector<ModelUsageSummary> newapi_usage_to_model_rows(const std::vector<NewApiModelUsage>& usage,
                                                          double quota_per_unit) {
  std::vector<ModelUsageSummary> rows;
  std::unordered_map<std::string_view, std::size_t> index;
  for (const auto& record : usage) {
    // Stores the next row's position only for a new name; a known one keeps its index. The keys
    // are views into `usage`, which outlives the map, and indexes stay right when `rows`
    // reallocates, where pointers would not.
    auto [it, fresh] = index.try_emplace(record.model_name, rows.size());
    if (fresh) {
      ModelUsageSummary row;
      row.modelName = record.model_name;
      row.tokenUsed = 0;
      row.count = 0;
      row.quota = 0;
      row.quotaUsd = 0;
      row.ratio = 0;
      // Seeded with the record's own time, so the maximum below has a real value to compare with.
      row.lastUsedAt = record.created_at;
      rows.push_back(std::move(row));
    }
    auto& row = rows[it->second];
    row.tokenUsed += record.token_used;
    row.count += record.count;
    row.quota += record.quota;
    // Recomputed from the running sum, not added up: records of 300000 and 200000 at 500000 per
    // unit give 0.6, then 1.
    row.quotaUsd = row.quota / quota_per_unit;
    // A model without tokens gets 0 instead of a division by zero; a quota of 500000 over 250000
    // tokens gives 2.
    row.ratio = row.tokenUsed > 0 ? row.quota / row.tokenUsed : 0;
    row.lastUsedAt = std::max(row.lastUsedAt, record.created_at);
  }
  return rows;
}

void sort_models_by_quota(std::vector<ModelUsageSummary>& rows) {
  sort_rows_largest_first(rows, &ModelUsageSummary::quota);
}

} // namespace quorvella::providers
