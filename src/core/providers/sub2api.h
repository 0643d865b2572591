#pragma once
// Sub2API stations: password sign-in for a bearer token, and the fetch of balance, dashboard
// statistics and per-model usage into one snapshot.
#include "core/json/value.h"
#include "core/model/app_data.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"
#include "core/net/http_client.h"
#include "core/net/reply_reading.h"
#include "core/providers/context.h"
#include "core/replies/sub2api.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvella::providers {

struct Sub2ApiLoginResult {
  std::string access_token;  // cleaned, never empty
  std::string refresh_token; // as received, "" when none
  std::int64_t expires_at_ms = 0;
  std::string user_json; // the reply's user, compact, keys in byte order
  std::string display_name;
};

std::expected<Sub2ApiLoginResult, net::StationFailure> login_sub2api(const ProviderContext& context,
                                                                     std::string_view base_url,
                                                                     std::string_view username,
                                                                     std::string_view password);

// The trimmed "username", else the trimmed "email" of a user object, else "Sub2API 用户".
std::string sub2api_display_name(const json::Value& user);

// The "exp" claim of a JSON Web Token in Unix milliseconds, read without checking the signature;
// nothing when the token does not say (or says something that does not fit).
std::optional<std::int64_t> token_expiry(std::string_view token);

// Now plus max(seconds, 0) seconds, in Unix milliseconds (held at the largest value on overflow).
std::int64_t millis_after_seconds(const time::Clock& clock, std::int64_t seconds);

std::expected<BalanceSnapshot, net::StationFailure>
fetch_sub2api_info(const ProviderContext& context, const Station& station, const AppSettings& settings);

// What a data call's status outside 200..299 means: a 401 is the end of the session whatever code names it, but for
// the codes that say the account itself is refused, which are the refusal in its words like a 403 with words.
net::StationFailure sub2api_status_failure(const net::ReplyText& reply, std::string_view url);

// GET with the Sub2API headers, the reply read and judged, the envelope checked; its "data".
// `reader` is one of the Sub2API envelope readers.
template <class Data>
std::expected<Data, net::StationFailure>
sub2api_get(net::HttpClient& client, std::string_view url, std::string_view token,
            std::expected<Sub2ApiEnvelope<Data>, std::string> (*reader)(std::string_view)) {
  net::HttpRequest request;
  request.url = std::string(url);
  request.headers = {{"accept", "application/json, text/plain, */*"},
                     {"accept-language", "zh"},
                     {"authorization", "Bearer " + std::string(token), true}};
  auto reply = net::read_reply(client, request);
  if (!reply)
    return std::unexpected(std::move(reply.error()));
  if (reply->status < 200 || reply->status > 299)
    return std::unexpected(sub2api_status_failure(*reply, url));
  auto envelope = reader(reply->text);
  if (!envelope)
    return std::unexpected(net::parse_failure(url, envelope.error(), reply->text));
  if (envelope->code != 0)
    return std::unexpected(
        net::refusal_of(net::FailureKind::request_refused, envelope->message,
                        net::http_status_message(reply->status, url, net::body_preview(reply->text))));
  return std::move(envelope->data);
}

// start_date and end_date ("%Y-%m-%d") of the per-model request: today in UTC+8 and the day
// `hours` hours before now in UTC+8.
std::pair<std::string, std::string> sub2api_date_range(std::int64_t now_secs, std::uint64_t hours);

// One row per element, in the reply's order.
std::vector<ModelUsageSummary> sub2api_models_to_model_rows(std::vector<DashboardModel> models);

// Stable, largest `quotaUsd` first; rows whose quotaUsd is not a number go last, in their order.
void sort_models_by_quota_usd(std::vector<ModelUsageSummary>& rows);

} // namespace quorvella::providers
