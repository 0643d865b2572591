/*
 * Signs in to a Sub2API station by password and builds its balance snapshot from four GET replies.
 * The sign-in posts the credentials, picks out the station's own refusals before the general
 * status check, and yields a cleaned token with its expiry in milliseconds. The fetch sends the
 * stored token with each of its calls, which run one after another; the first failure ends it, so
 * a partly filled snapshot is not returned. Both take the current time from the clock in the
 * context.
 */
#include "core/providers/sub2api.h"

#include "core/crypto/base64.h"
#include "core/input/cleaners.h"
#include "core/json/record.h"
#include "core/net/reply_reading.h"
#include "core/providers/model_rows.h"
#include "core/providers/range.h"
#include "core/text/fill.h"
#include "core/text/outside_words.h"
#include "core/text/unicode.h"
#include "core/time/utc8.h"
#include "core/url/station_address.h"

#include <chrono>
#include <limits>

namespace quorvella::providers {

using url::station_origin;

namespace {

constexpr std::int64_t max_ms = std::numeric_limits<std::int64_t>::max();

std::int64_t now_ms(const time::Clock& clock) {
  using namespace std::chrono;
  return duration_cast<milliseconds>(clock.now().time_since_epoch()).count();
}

// An absent member, one that is not a string and one of only white space all give nothing, so
// callers can treat the three alike. Otherwise the result is a trimmed copy that no longer depends
// on the JSON value.
std::optional<std::string> trimmed_text_member(const json::Value& user, std::string_view key) {
  const json::Value* member = user.find(key);
  const std::string* text = member != nullptr ? member->if_string() : nullptr;
  if (text == nullptr)
    return std::nullopt;
  const std::string_view trimmed = text::trim(*text);
  if (trimmed.empty())
    return std::nullopt;
  return std::string(trimmed);
}

// What the station's own error replies carry beside the words: a machine code ("reason" of the auth handler,
// "code" of the token check), never a WAF's.
struct ErrorReply {
  std::optional<std::string> words;
  std::optional<std::string> reason;
  std::optional<std::string> code;
};

// A body that is not JSON, such as an HTML page, gives a reply with nothing set: no words, no
// reason and no code.
ErrorReply error_reply(std::string_view body) {
  const auto reply = json::parse_value(body);
  if (!reply)
    return {};
  return ErrorReply{net::message_words(*reply), trimmed_text_member(*reply, "reason"),
                    trimmed_text_member(*reply, "code")};
}

// The codes of a 401 that refuse the account itself (the JWT middleware's user lookup and its active check): no
// sign-in mends them. Every other 401 of a data call ends the session: the JWT middleware's UNAUTHORIZED,
// INVALID_AUTH_HEADER, EMPTY_TOKEN, TOKEN_EXPIRED, INVALID_TOKEN and TOKEN_REVOKED (its sessions revoked, its
// password changed), the session binding's SESSION_BINDING_MISMATCH (the session used from another network or
// agent), a 401 without a code and any code a later server adds.
bool refuses_account(const std::optional<std::string>& code) {
  return code && (*code == "USER_INACTIVE" || *code == "USER_NOT_FOUND");
}

// Works on the typed profile of the fetch, while sub2api_display_name reads the raw JSON of the
// sign-in. A blank user name falls through to the email.
std::string sub2api_user_name(const Sub2ApiUser& user) {
  if (user.username && !text::is_blank(*user.username))
    return *user.username;
  if (user.email)
    return *user.email;
  return "Sub2API 用户";
}

} // namespace

// Starts from the general reading of the status and changes only the kind and the words, and only
// for a 401 or 403. A 401 with TOKEN_EXPIRED keeps the general failure, and one with USER_INACTIVE
// becomes request_refused. A 403 becomes request_refused only when its body carries words; a bare
// one stays as it was.
net::StationFailure sub2api_status_failure(const net::ReplyText& reply, std::string_view url) {
  net::StationFailure failure = net::status_failure(reply, url);
  if (reply.status != 401 && reply.status != 403)
    return failure;
  const ErrorReply said = error_reply(reply.text);
  if (reply.status == 401 && !refuses_account(said.code))
    return failure; // the end of the session
  // A 401 that gets here refuses the account, so it changes kind even without words, which are
  // then left empty.
  if (reply.status == 401 || said.words) {
    failure.kind = net::FailureKind::request_refused;
    failure.words = said.words.value_or("");
  }
  return failure;
}

std::expected<Sub2ApiLoginResult, net::StationFailure> login_sub2api(const ProviderContext& context,
                                                                     std::string_view base_url,
                                                                     std::string_view username,
                                                                     std::string_view password) {
  const std::string url = station_origin(base_url) + "/api/v1/auth/login";
  auto client = net::build_http_client(context.http);
  if (!client)
    return std::unexpected(std::move(client.error()));

  net::HttpRequest request;
  request.method = net::Method::post;
  request.url = url;
  request.headers = {
      {"accept", "application/json, text/plain, */*"}, {"accept-language", "zh"}, {"content-type", "application/json"}};
  // The user name is trimmed, but the password goes out exactly as given, since blanks at its ends
  // may belong to it.
  request.body = json::to_json(json::Value(json::Value::Object{
      {"email", json::Value(text::trim(username))},
      {"password", json::Value(password)},
  }));

  // Read without judging the status, because the body of a 400, 401 or 403 has to be searched for
  // the station's words before check_status turns the reply into a general failure.
  auto read = net::read_reply(*client, request);
  if (!read)
    return std::unexpected(std::move(read.error()));
  // The station's auth handler refuses these credentials (wrong, disabled, a human check asked for) in its own
  // words, a 403 with its reason code; a 403 without one is what stands in front of the station.
  if (read->status == 400 || read->status == 401 || read->status == 403) {
    if (ErrorReply said = error_reply(read->text); said.words && (read->status != 403 || said.reason)) {
      net::StationFailure refused = net::failure_of(net::FailureKind::sign_in_refused);
      refused.words = *std::move(said.words);
      refused.status = static_cast<unsigned>(read->status);
      return std::unexpected(std::move(refused));
    }
  }
  auto reply = net::check_status(*std::move(read), url, net::ReplyRole::login);
  if (!reply)
    return std::unexpected(std::move(reply.error()));
  auto envelope = deserialize_sub2api_login_reply(reply->text);
  if (!envelope) {
    // The code it asks for can't be given here, so the account can't sign in with its password.
    if (auto two_step = deserialize_sub2api_two_step_reply(reply->text);
        two_step && two_step->code == 0 && two_step->data.requires_2fa)
      return std::unexpected(net::failure_of(net::FailureKind::two_step_sign_in));
    return std::unexpected(net::login_parse_failure(envelope.error(), reply->text));
  }
  // A reply that passes the status check can still be a refusal: any code other than 0 fails the
  // sign-in with the message of the envelope.
  if (envelope->code != 0)
    return std::unexpected(net::refusal_of(net::FailureKind::sign_in_refused, envelope->message));
  Sub2ApiLoginData& data = envelope->data;
  Sub2ApiLoginResult result;
  // Cleaned before the empty test, so a token with nothing left after cleaning is reported as
  // missing and not stored.
  result.access_token = input::normalize_token_input(data.access_token);
  if (result.access_token.empty())
    return std::unexpected(net::failure_of(net::FailureKind::sub2api_no_access_token));
  result.display_name = sub2api_display_name(data.user);
  result.user_json = json::to_json(data.user);
  // A positive lifetime counts from now: 3600 puts the expiry 3,600,000 ms ahead. Otherwise the
  // token's own claim decides, and without a readable claim the expiry is the present moment, so
  // the token is not taken to last.
  if (data.expires_in > 0) {
    result.expires_at_ms = millis_after_seconds(context.clock, data.expires_in);
  } else {
    result.expires_at_ms = token_expiry(result.access_token).value_or(now_ms(context.clock));
  }
  result.refresh_token = std::move(data.refresh_token);
  return result;
}

std::string sub2api_display_name(const json::Value& user) {
  if (auto name = trimmed_text_member(user, "username"))
    return *std::move(name);
  if (auto email = trimmed_text_member(user, "email"))
    return *std::move(email);
  return "Sub2API 用户";
}

// Takes the text between the first and second dot, decodes it as base64url without padding and
// reads its "exp" claim, in seconds, as milliseconds. In aaa.bbb.ccc that text is bbb. Any step
// that fails gives nothing, which leaves the choice of a fallback to the caller.
std::optional<std::int64_t> token_expiry(std::string_view token) {
  const std::size_t first_dot = token.find('.');
  if (first_dot == std::string_view::npos)
    return std::nullopt;
  std::string_view payload = token.substr(first_dot + 1);
  // Without a second dot, find gives npos and substr keeps the whole rest.
  payload = payload.substr(0, payload.find('.'));
  const auto bytes = crypto::base64url_decode_nopad(payload);
  if (!bytes)
    return std::nullopt;
  const auto claims = json::parse_value(*bytes);
  if (!claims)
    return std::nullopt;
  const json::Value* exp = claims->find("exp");
  if (exp == nullptr)
    return std::nullopt;
  std::int64_t seconds = 0;
  // The claim is tried as a signed integer, then as an unsigned one. An unsigned value above the
  // signed maximum is turned away before the cast, which could not represent it; a claim that is
  // neither, such as a string, gives nothing.
  if (const std::int64_t* negative = exp->if_i64()) {
    seconds = *negative;
  } else if (const std::uint64_t* positive = exp->if_u64();
             positive != nullptr && *positive <= static_cast<std::uint64_t>(max_ms)) {
    seconds = static_cast<std::int64_t>(*positive);
  } else {
    return std::nullopt;
  }
  // A claim whose milliseconds leave the 64-bit range says nothing usable.
  if (seconds > max_ms / 1000 || seconds < std::numeric_limits<std::int64_t>::min() / 1000)
    return std::nullopt;
  // The bounds above make this product fit: 1700000000 becomes 1700000000000.
  return seconds * 1000;
}

// Saturates at the largest 64-bit value instead of overflowing, checking the multiplication first
// and the addition second. A negative count is treated as 0, so 5 gives now + 5000 and -5 gives
// now.
std::int64_t millis_after_seconds(const time::Clock& clock, std::int64_t seconds) {
  const std::int64_t now = now_ms(clock);
  const std::int64_t s = std::max<std::int64_t>(seconds, 0);
  if (s > max_ms / 1000)
    return max_ms;
  const std::int64_t add = s * 1000;
  // `add` is never negative here, so max_ms - add can't overflow, whereas testing now + add could.
  return now > max_ms - add ? max_ms : now + add;
}

// Both ends are calendar dates in UTC+8, in step with the Asia/Shanghai time zone the queries
// name, and the time of day is dropped. For 1700000000, which is 06:13:20 on 15 November 2023
// there, 24 hours give the 14th and the 15th, while 1 hour gives the 15th twice.
std::pair<std::string, std::string> sub2api_date_range(std::int64_t now_secs, std::uint64_t hours) {
  return {time::date_text(time::utc8_date(range_start_secs(now_secs, hours))),
          time::date_text(time::utc8_date(now_secs))};
}

// Takes the list by value so that the names can be moved out of it; the rows keep the order of the
// input until they are sorted.
std::vector<ModelUsageSummary> sub2api_models_to_model_rows(std::vector<DashboardModel> models) {
  std::vector<ModelUsageSummary> rows;
  rows.reserve(models.size());
  for (auto& m : models) {
    ModelUsageSummary row;
    row.modelName = std::move(m.model);
    row.tokenUsed = m.total_tokens;
    row.count = m.requests;
    // `quota` takes the cost and `quotaUsd` the actual cost; the fetch sorts by the latter.
    row.quota = m.cost;
    row.quotaUsd = m.actual_cost;
    // Actual cost per token: 0.5 over 1000 tokens gives 0.0005. A model without tokens gets 0,
    // which avoids a division by zero.
    row.ratio = m.total_tokens > 0 ? m.actual_cost / m.total_tokens : 0;
    row.lastUsedAt = 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

void sort_models_by_quota_usd(std::vector<ModelUsageSummary>& rows) {
  sort_rows_largest_first(rows, &ModelUsageSummary::quotaUsd);
}

std::expected<BalanceSnapshot, net::StationFailure>
fetch_sub2api_info(const ProviderContext& context, const Station& station, const AppSettings& settings) {
  // Normalised again on use, and tested before a client is built, so a station without a token
  // fails without any request.
  const std::string token = input::normalize_token_input(station.cookie);
  if (token.empty())
    return std::unexpected(net::failure_of(net::FailureKind::sub2api_token_missing));
  auto client = net::build_http_client(context.http);
  if (!client)
    return std::unexpected(std::move(client.error()));
  const std::string origin = station_origin(station.baseUrl);
  // The dates are fixed once, before the calls, so a midnight that passes during them does not
  // shift the range.
  const auto [start_date, end_date] = sub2api_date_range(time::unix_now_secs(context.clock), settings.statsRangeHours);

  auto user =
      sub2api_get(*client, origin + "/api/v1/auth/me?timezone=Asia%2FShanghai", token, deserialize_sub2api_user_reply);
  if (!user)
    return std::unexpected(std::move(user.error()));
  auto stats = sub2api_get(*client, origin + "/api/v1/usage/dashboard/stats?timezone=Asia%2FShanghai", token,
                           deserialize_sub2api_stats_reply);
  if (!stats)
    return std::unexpected(std::move(stats.error()));
  // Sent with the token like the others, and a failure here ends the fetch too, although only the
  // site name is used from the reply.
  auto settings_reply = sub2api_get(*client, origin + "/api/v1/settings/public?timezone=Asia%2FShanghai", token,
                                    deserialize_sub2api_settings_reply);
  if (!settings_reply)
    return std::unexpected(std::move(settings_reply.error()));
  auto models = sub2api_get(*client,
                            origin + "/api/v1/usage/dashboard/models?start_date=" + start_date +
                                "&end_date=" + end_date + "&timezone=Asia%2FShanghai",
                            token, deserialize_sub2api_models_reply);
  if (!models)
    return std::unexpected(std::move(models.error()));

  BalanceSnapshot snapshot;
  snapshot.stationId = station.id;
  snapshot.stationName = station.name;
  snapshot.username = sub2api_user_name(*user);
  snapshot.currentBalance = user->balance;
  // Consumption is the actual cost, while totalQuota below takes the total cost; today's two cost
  // fields keep the same distinction.
  snapshot.historicalConsumption = stats->total_actual_cost;
  snapshot.requestCount = stats->total_requests;
  snapshot.totalQuota = stats->total_cost;
  snapshot.totalTokens = stats->total_tokens;
  snapshot.averageRpm = stats->rpm;
  snapshot.averageTpm = stats->tpm;
  snapshot.todayRequestCount = stats->today_requests;
  snapshot.todayTokens = stats->today_tokens;
  snapshot.todayInputTokens = stats->today_input_tokens;
  snapshot.todayOutputTokens = stats->today_output_tokens;
  snapshot.todayActualCost = stats->today_actual_cost;
  snapshot.todayCost = stats->today_cost;
  snapshot.averageResponseMs = stats->average_duration_ms;
  // The amounts are copied as the station sends them, with no conversion, hence a unit of 1 and a
  // fixed currency.
  snapshot.quotaPerUnit = 1.0;
  snapshot.currency = "USD";
  snapshot.models = sub2api_models_to_model_rows(std::move(models->models));
  sort_models_by_quota_usd(snapshot.models);
  // Counted from the snapshot's own rows, because the reply's list has been moved from by now.
  snapshot.statsCount = snapshot.models.size();
  snapshot.fetchedAt = time::unix_now_secs(context.clock);
  snapshot.status = SnapshotStatus::success;
  snapshot.errorMessage = std::nullopt;
  // The site's name becomes the station's: one line, bounded like every text a station sends.
  if (settings_reply->site_name && !text::is_blank(*settings_reply->site_name))
    snapshot.apiStationName = text::outside_words(*settings_reply->site_name);
  // Has to stay after the last assignment of a figure, the model rows included, since one set
  // later would escape it.
  zero_non_finite_figures(snapshot);
  return snapshot;
}

} // namespace quorvella::providers
