/*
 * Describes Sub2API replies as one envelope template around a payload struct, with a `Record`
 * table for each that maps JSON keys to members. A deserialize function fixes the payload type and
 * returns the filled envelope or an error text. After a successful read the caller still has to
 * test `code` before using `data`. Entries with a third argument may be missing from the reply; a
 * new payload type needs its own table, while the envelope's table serves them all.
 */
#pragma once
// Replies of a Sub2API station's web API: one envelope around each payload. Only read.
#include "core/json/record.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella {

// `code` 0 is success; otherwise callers report `message`.
template <class Data> struct Sub2ApiEnvelope {
  std::int32_t code = 0;
  std::string message;
  // Value-initialised, so numbers in a payload start at zero before reading.
  Data data{};
};

struct Sub2ApiLoginData {
  // Has no fallback in the table: an answer without it is not read as a session with an empty
  // token.
  std::string access_token;
  std::string refresh_token;
  // 0 when the key is missing, so 0 is not proof of a session that has already expired.
  std::int64_t expires_in = 0;
  // Kept as raw JSON, so the shape of the user object cannot make the sign-in fail to read.
  json::Value user;
};

// The sign-in answer of an account with a second step (TOTP) turned on: a temporary token for that step instead of
// the session.
struct Sub2ApiTwoStepData {
  // False when the key is missing, so an ordinary object without it reads as "no second step".
  bool requires_2fa = false;
};

// Both names are optional, so code that shows one needs a choice for when neither is there.
struct Sub2ApiUser {
  std::optional<std::string> email;
  std::optional<std::string> username;
  double balance = 0;
};

// Counts are doubles like the costs, so they are exact for whole numbers up to 2^53. Each cost
// comes as a pair, plain and `actual`, for the total and for today; keep the two apart when adding
// up.
struct DashboardStats {
  double total_requests = 0;
  double total_tokens = 0;
  double total_cost = 0;
  double total_actual_cost = 0;
  double today_requests = 0;
  double today_tokens = 0;
  double today_input_tokens = 0;
  double today_output_tokens = 0;
  double today_cost = 0;
  double today_actual_cost = 0;
  double average_duration_ms = 0;
  // `rpm` and `tpm` are 0 both for an idle station and for a server that does not send them.
  double rpm = 0;
  double tpm = 0;
};

struct PublicSettings {
  std::optional<std::string> site_name;
};

// One model's share of the usage, with the same pair of plain and actual cost as the dashboard
// figures.
struct DashboardModel {
  std::string model;
  double requests = 0;
  double total_tokens = 0;
  double cost = 0;
  double actual_cost = 0;
};

// Servers up to v0.1.27 send null for an idle range.
struct DashboardModelsResponse {
  // The nullable list type lets null through, where a plain vector would expect a list.
  json::NullableList<DashboardModel> models;
};

std::expected<Sub2ApiEnvelope<Sub2ApiLoginData>, std::string> deserialize_sub2api_login_reply(std::string_view body);
// Read only when the sign-in answer is no session: whether it asks for the second step.
std::expected<Sub2ApiEnvelope<Sub2ApiTwoStepData>, std::string>
deserialize_sub2api_two_step_reply(std::string_view body);
std::expected<Sub2ApiEnvelope<Sub2ApiUser>, std::string> deserialize_sub2api_user_reply(std::string_view body);
std::expected<Sub2ApiEnvelope<DashboardStats>, std::string> deserialize_sub2api_stats_reply(std::string_view body);
std::expected<Sub2ApiEnvelope<PublicSettings>, std::string> deserialize_sub2api_settings_reply(std::string_view body);
std::expected<Sub2ApiEnvelope<DashboardModelsResponse>, std::string>
deserialize_sub2api_models_reply(std::string_view body);
// `data` kept as any JSON value, null included.
std::expected<Sub2ApiEnvelope<json::Value>, std::string> deserialize_sub2api_value_reply(std::string_view body);

} // namespace quorvella

// A partial specialisation: `Sub2ApiEnvelope<PublicSettings>` and every other payload share this
// table, and the payload's own table takes over at `data`.
template <class Data> struct quorvella::json::Record<quorvella::Sub2ApiEnvelope<Data>> {
  using T = Sub2ApiEnvelope<Data>;
  static constexpr std::string_view name = "ApiEnvelope";
  // None of the three has a fallback, so a JSON object from some other service is not mistaken for
  // a success with `code` 0.
  static constexpr auto fields =
      std::tuple{field("code", &T::code), field("message", &T::message), field("data", &T::data)};
};

template <> struct quorvella::json::Record<quorvella::Sub2ApiLoginData> {
  using T = Sub2ApiLoginData;
  static constexpr std::string_view name = "LoginData";
  // The access token is required, while the refresh token and lifetime may be missing and become
  // "" and 0.
  static constexpr auto fields =
      std::tuple{field("access_token", &T::access_token), field("refresh_token", &T::refresh_token, ""),
                 field("expires_in", &T::expires_in, std::int64_t{0}), field("user", &T::user)};
};

template <> struct quorvella::json::Record<quorvella::Sub2ApiTwoStepData> {
  static constexpr std::string_view name = "TwoStepData";
  static constexpr auto fields = std::tuple{field("requires_2fa", &Sub2ApiTwoStepData::requires_2fa, false)};
};

template <> struct quorvella::json::Record<quorvella::Sub2ApiUser> {
  using T = Sub2ApiUser;
  static constexpr std::string_view name = "Sub2ApiUser";
  static constexpr auto fields =
      std::tuple{field("email", &T::email), field("username", &T::username), field("balance", &T::balance)};
};

template <> struct quorvella::json::Record<quorvella::DashboardStats> {
  using T = DashboardStats;
  static constexpr std::string_view name = "DashboardStats";
  // Where a record arrives as an array, the order here is the order of its elements: eleven values
  // fill up to `average_duration_ms` and the last two take 0.0. New entries therefore belong at
  // the end, with a fallback.
  static constexpr auto fields = std::tuple{
      field("total_requests", &T::total_requests),
      field("total_tokens", &T::total_tokens),
      field("total_cost", &T::total_cost),
      field("total_actual_cost", &T::total_actual_cost),
      field("today_requests", &T::today_requests),
      field("today_tokens", &T::today_tokens),
      field("today_input_tokens", &T::today_input_tokens),
      field("today_output_tokens", &T::today_output_tokens),
      field("today_cost", &T::today_cost),
      field("today_actual_cost", &T::today_actual_cost),
      field("average_duration_ms", &T::average_duration_ms),
      // Added in v0.1.20; earlier servers end at average_duration_ms.
      field("rpm", &T::rpm, 0.0),
      field("tpm", &T::tpm, 0.0),
  };
};

template <> struct quorvella::json::Record<quorvella::PublicSettings> {
  static constexpr std::string_view name = "PublicSettings";
  static constexpr auto fields = std::tuple{field("site_name", &PublicSettings::site_name)};
};

template <> struct quorvella::json::Record<quorvella::DashboardModel> {
  using T = DashboardModel;
  static constexpr std::string_view name = "DashboardModel";
  // Every entry is required, so one model without a cost makes the read fail instead of showing up
  // as free.
  static constexpr auto fields =
      std::tuple{field("model", &T::model), field("requests", &T::requests), field("total_tokens", &T::total_tokens),
                 field("cost", &T::cost), field("actual_cost", &T::actual_cost)};
};

template <> struct quorvella::json::Record<quorvella::DashboardModelsResponse> {
  static constexpr std::string_view name = "DashboardModelsResponse";
  // The key itself has no fallback; it is the member's type that accepts null as its value.
  static constexpr auto fields = std::tuple{field("models", &DashboardModelsResponse::models)};
};
