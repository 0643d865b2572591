#pragma once
// Replies of a NewAPI station's web API. Only read, never written.
#include "core/json/record.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella {

struct NewApiLoginData {
  std::int64_t id = 0;
  std::optional<std::string> username;
  std::optional<std::string> display_name;
};

struct NewApiLoginEnvelope {
  bool success = false;
  std::string message;
  std::optional<NewApiLoginData> data;
};

// The envelope of every other reply; the station's own flag and message beside `data` are skipped.
template <class Data> struct NewApiEnvelope { Data data{}; };

// The station's flag and message of any reply, read apart from its data: `success` false with words is the
// station refusing the call (a banned user, a token it does not take), whatever the data holds.
struct NewApiVerdict {
  bool success = true;
  std::string message;
};

// The sign-in answer of an account with two-step sign-in turned on: it asks for the code instead of naming the
// account.
struct NewApiTwoStepData {
  bool require_2fa = false;
};

struct UserData {
  std::optional<std::string> username;
  std::optional<std::string> display_name;
  double quota = 0;
  double used_quota = 0;
  double request_count = 0;
};

struct StatusData {
  std::optional<double> quota_per_unit;
  std::optional<std::string> quota_display_type;
  std::optional<std::string> custom_currency_symbol;
  std::optional<std::string> system_name;
  // Sent by later servers beside the display type; older ones send the USD rate alone.
  std::optional<double> usd_exchange_rate;
  std::optional<double> custom_currency_exchange_rate;
};

struct NewApiModelUsage {
  std::string model_name;
  double token_used = 0;
  double count = 0;
  double quota = 0;
  std::int64_t created_at = 0;
};

std::expected<NewApiLoginEnvelope, std::string> deserialize_newapi_login_envelope(std::string_view body);
std::expected<NewApiVerdict, std::string> deserialize_newapi_verdict(std::string_view body);
// Read only when the sign-in answer names no account: whether it asks for the second step.
std::expected<NewApiEnvelope<NewApiTwoStepData>, std::string> deserialize_newapi_two_step_reply(std::string_view body);
std::expected<NewApiEnvelope<UserData>, std::string> deserialize_newapi_user_reply(std::string_view body);
std::expected<NewApiEnvelope<StatusData>, std::string> deserialize_newapi_status_reply(std::string_view body);
std::expected<NewApiEnvelope<std::vector<NewApiModelUsage>>, std::string>
deserialize_newapi_usage_reply(std::string_view body);
// `data` kept as any JSON value, null included.
std::expected<NewApiEnvelope<json::Value>, std::string> deserialize_newapi_value_reply(std::string_view body);

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::NewApiLoginData> {
  using T = NewApiLoginData;
  static constexpr std::string_view name = "LoginData";
  static constexpr auto fields =
      std::tuple{field("id", &T::id), field("username", &T::username), field("display_name", &T::display_name)};
};

template <> struct quorvella::json::Record<quorvella::NewApiLoginEnvelope> {
  using T = NewApiLoginEnvelope;
  static constexpr std::string_view name = "LoginEnvelope";
  static constexpr auto fields =
      std::tuple{field("success", &T::success), field("message", &T::message), field("data", &T::data)};
};

template <> struct quorvella::json::Record<quorvella::NewApiVerdict> {
  using T = NewApiVerdict;
  static constexpr std::string_view name = "ApiVerdict";
  static constexpr auto fields = std::tuple{field("success", &T::success, true), field("message", &T::message, empty)};
};

template <class Data> struct quorvella::json::Record<quorvella::NewApiEnvelope<Data>> {
  static constexpr std::string_view name = "ApiEnvelope";
  static constexpr auto fields = std::tuple{field("data", &NewApiEnvelope<Data>::data)};
};

template <> struct quorvella::json::Record<quorvella::NewApiTwoStepData> {
  static constexpr std::string_view name = "TwoStepData";
  static constexpr auto fields = std::tuple{field("require_2fa", &NewApiTwoStepData::require_2fa, false)};
};

template <> struct quorvella::json::Record<quorvella::UserData> {
  using T = UserData;
  static constexpr std::string_view name = "UserData";
  static constexpr auto fields =
      std::tuple{field("username", &T::username), field("display_name", &T::display_name), field("quota", &T::quota),
                 field("used_quota", &T::used_quota), field("request_count", &T::request_count)};
};

template <> struct quorvella::json::Record<quorvella::StatusData> {
  using T = StatusData;
  static constexpr std::string_view name = "StatusData";
  // The two rates default to absent, so the array form of four elements still reads.
  static constexpr auto fields =
      std::tuple{field("quota_per_unit", &T::quota_per_unit),
                 field("quota_display_type", &T::quota_display_type),
                 field("custom_currency_symbol", &T::custom_currency_symbol),
                 field("system_name", &T::system_name),
                 field("usd_exchange_rate", &T::usd_exchange_rate, std::nullopt),
                 field("custom_currency_exchange_rate", &T::custom_currency_exchange_rate, std::nullopt)};
};

template <> struct quorvella::json::Record<quorvella::NewApiModelUsage> {
  using T = NewApiModelUsage;
  static constexpr std::string_view name = "NewApiModelUsage";
  static constexpr auto fields =
      std::tuple{field("model_name", &T::model_name), field("token_used", &T::token_used), field("count", &T::count),
                 field("quota", &T::quota), field("created_at", &T::created_at)};
};
