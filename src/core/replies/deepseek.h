/*
 * Describes DeepSeek replies as plain structs and, further down, gives each struct a `Record`
 * table that ties JSON keys to its members. The deserialize functions read a body through these
 * tables and return either the filled struct or an error text. A third argument of `field` is the
 * value taken when the key is missing. A new member needs an entry in its table as well, or it
 * stays at its initial value. Refusals sit in the codes and messages inside the structs, so a
 * caller checks these, and the optional levels, after a successful read.
 */
#pragma once
// Replies of the DeepSeek service: the API-key balance, its 401 error, the platform account summary
// and the sign-in answer. Amounts arrive as decimal texts (the balance also as numbers). Nearly every
// field may be missing and then takes the empty text, 0 or the empty list. Only read.
#include "core/json/record.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella {

// The documentation quotes the amounts; an older page of it writes them as numbers.
struct DeepSeekBalanceInfo {
  std::string currency;
  // This type takes both spellings of an amount, "12.50" and 12.50, where a plain string member
  // would be tied to quoted text.
  json::DecimalText total_balance;
};

struct DeepSeekBalanceResponse {
  // Each entry names its own currency, so amounts of different entries must not be added blindly.
  // The list is empty when the key is missing, which is not a read error.
  std::vector<DeepSeekBalanceInfo> balance_infos;
};

// Every part falls back to the empty text, so an error object holding just a message still reads.
struct DeepSeekApiError {
  std::string message;
  std::string type;
  std::string code;
};

struct DeepSeekApiErrorEnvelope {
  DeepSeekApiError error;
};

// Amounts stay in the text form they arrived in, so reading rounds nothing. An empty text means
// the key was missing, which a conversion to a number has to handle apart from "0".
struct DeepSeekWallet {
  std::string currency;
  std::string balance;
  std::string token_estimation;
};

// One amount in one currency; a summary carries a list of these.
struct DeepSeekCost {
  std::string currency;
  std::string amount;
};

// The figures come in two forms: `current_token` and `total_usage` are whole numbers, while the
// monthly usage and the estimation are texts. Missing lists are empty, so an account without bonus
// wallets needs no special case.
struct DeepSeekUserSummary {
  std::int64_t current_token = 0;
  std::string monthly_usage;
  std::int64_t total_usage = 0;
  std::vector<DeepSeekWallet> normal_wallets;
  std::vector<DeepSeekWallet> bonus_wallets;
  std::string total_available_token_estimation;
  std::vector<DeepSeekCost> monthly_costs;
  std::string monthly_token_usage;
};

struct DeepSeekPlatformEnvelopeData {
  // The inner code, separate from the envelope's own `code`. Both fall back to 0, so a 0 may also
  // mean that the key was not sent.
  std::int64_t biz_code = 0;
  std::string biz_msg;
  // Empty when there is no summary, which keeps that case apart from a summary whose figures are
  // all zero.
  std::optional<DeepSeekUserSummary> biz_data;
};

// Two levels deep: `data`, then `biz_data`. Both are optional and each must be tested before it is
// dereferenced.
struct DeepSeekPlatformEnvelope {
  std::int64_t code = 0;
  std::string msg;
  std::optional<DeepSeekPlatformEnvelopeData> data;
};

// The sign-in answer of the chat service and of the platform, outside in.
struct LoginIdProfile {
  std::string name;
};

struct LoginUser {
  std::string id;
  // Empty when the key is missing, so having a `LoginUser` does not yet prove that there is a
  // session.
  std::string token;
  std::string email;
  std::string mobile_number;
  // Optional in itself, and the name inside may still be empty.
  std::optional<LoginIdProfile> id_profile;
};

// The innermost level drops the `biz_` prefix: its `code` and `msg` are a third pair, beside
// `biz_code` and `biz_msg` one level up and `code` and `msg` of the envelope.
struct LoginBizData {
  std::int64_t code = 0;
  std::string msg;
  std::optional<LoginUser> user;
};

struct LoginEnvelopeData {
  std::int64_t biz_code = 0;
  std::string biz_msg;
  std::optional<LoginBizData> biz_data;
};

// The token lies at `data`, `biz_data`, `user`, `token`, with three optionals on the way. For
// {"code":0,"data":{"biz_code":2,"biz_msg":"x","biz_data":null}} the outer code is 0 and `data` is
// set, but the refusal shows in `biz_code` and there is no user.
struct DeepSeekLoginEnvelope {
  std::int64_t code = 0;
  std::string msg;
  std::optional<LoginEnvelopeData> data;
};

std::expected<DeepSeekBalanceResponse, std::string> deserialize_deepseek_balance_response(std::string_view body);
std::expected<DeepSeekApiErrorEnvelope, std::string> deserialize_deepseek_api_error_envelope(std::string_view body);
// The account summary has two levels of codes and the sign-in answer three, so the two envelopes
// cannot stand in for each other.
std::expected<DeepSeekPlatformEnvelope, std::string> deserialize_deepseek_platform_envelope(std::string_view body);
std::expected<DeepSeekLoginEnvelope, std::string> deserialize_deepseek_login_envelope(std::string_view body);

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::DeepSeekBalanceInfo> {
  using T = DeepSeekBalanceInfo;
  static constexpr std::string_view name = "DeepSeekBalanceInfo";
  // The amount's fallback is `json::empty` rather than "", as the member is a `DecimalText` and
  // not a string.
  static constexpr auto fields =
      std::tuple{field("currency", &T::currency, ""), field("total_balance", &T::total_balance, json::empty)};
};

template <> struct quorvella::json::Record<quorvella::DeepSeekBalanceResponse> {
  using T = DeepSeekBalanceResponse;
  static constexpr std::string_view name = "DeepSeekBalanceResponse";
  static constexpr auto fields =
      std::tuple{field("balance_infos", &T::balance_infos, std::vector<DeepSeekBalanceInfo>{})};
};

template <> struct quorvella::json::Record<quorvella::DeepSeekApiError> {
  using T = DeepSeekApiError;
  static constexpr std::string_view name = "DeepSeekApiError";
  static constexpr auto fields =
      std::tuple{field("message", &T::message, ""), field("type", &T::type, ""), field("code", &T::code, "")};
};

template <> struct quorvella::json::Record<quorvella::DeepSeekApiErrorEnvelope> {
  static constexpr std::string_view name = "DeepSeekApiErrorEnvelope";
  // No fallback, unlike the fields of the error itself: a body without `error` is not to be taken
  // for an error with empty texts.
  static constexpr auto fields = std::tuple{field("error", &DeepSeekApiErrorEnvelope::error)};
};

template <> struct quorvella::json::Record<quorvella::DeepSeekWallet> {
  using T = DeepSeekWallet;
  static constexpr std::string_view name = "DeepSeekWallet";
  static constexpr auto fields = std::tuple{field("currency", &T::currency, ""), field("balance", &T::balance, ""),
                                            field("token_estimation", &T::token_estimation, "")};
};

template <> struct quorvella::json::Record<quorvella::DeepSeekCost> {
  using T = DeepSeekCost;
  static constexpr std::string_view name = "DeepSeekCost";
  static constexpr auto fields = std::tuple{field("currency", &T::currency, ""), field("amount", &T::amount, "")};
};

template <> struct quorvella::json::Record<quorvella::DeepSeekUserSummary> {
  using T = DeepSeekUserSummary;
  static constexpr std::string_view name = "DeepSeekUserSummary";
  // The fallbacks are written in the member's own type, hence `std::int64_t{0}` and the typed
  // empty vectors.
  static constexpr auto fields = std::tuple{
      field("current_token", &T::current_token, std::int64_t{0}),
      field("monthly_usage", &T::monthly_usage, ""),
      field("total_usage", &T::total_usage, std::int64_t{0}),
      field("normal_wallets", &T::normal_wallets, std::vector<DeepSeekWallet>{}),
      field("bonus_wallets", &T::bonus_wallets, std::vector<DeepSeekWallet>{}),
      field("total_available_token_estimation", &T::total_available_token_estimation, ""),
      field("monthly_costs", &T::monthly_costs, std::vector<DeepSeekCost>{}),
      field("monthly_token_usage", &T::monthly_token_usage, ""),
  };
};

template <> struct quorvella::json::Record<quorvella::DeepSeekPlatformEnvelopeData> {
  using T = DeepSeekPlatformEnvelopeData;
  static constexpr std::string_view name = "DeepSeekPlatformEnvelopeData";
  // `biz_data` has no fallback value; its member is an optional, which can hold the absence
  // itself.
  static constexpr auto fields = std::tuple{field("biz_code", &T::biz_code, std::int64_t{0}),
                                            field("biz_msg", &T::biz_msg, ""), field("biz_data", &T::biz_data)};
};

template <> struct quorvella::json::Record<quorvella::DeepSeekPlatformEnvelope> {
  using T = DeepSeekPlatformEnvelope;
  static constexpr std::string_view name = "DeepSeekPlatformEnvelope";
  static constexpr auto fields =
      std::tuple{field("code", &T::code, std::int64_t{0}), field("msg", &T::msg, ""), field("data", &T::data)};
};

template <> struct quorvella::json::Record<quorvella::LoginIdProfile> {
  static constexpr std::string_view name = "LoginIdProfile";
  static constexpr auto fields = std::tuple{field("name", &LoginIdProfile::name, "")};
};

template <> struct quorvella::json::Record<quorvella::LoginUser> {
  using T = LoginUser;
  static constexpr std::string_view name = "LoginUser";
  static constexpr auto fields =
      std::tuple{field("id", &T::id, ""), field("token", &T::token, ""), field("email", &T::email, ""),
                 field("mobile_number", &T::mobile_number, ""), field("id_profile", &T::id_profile)};
};

template <> struct quorvella::json::Record<quorvella::LoginBizData> {
  using T = LoginBizData;
  static constexpr std::string_view name = "LoginBizData";
  static constexpr auto fields =
      std::tuple{field("code", &T::code, std::int64_t{0}), field("msg", &T::msg, ""), field("user", &T::user)};
};

template <> struct quorvella::json::Record<quorvella::LoginEnvelopeData> {
  using T = LoginEnvelopeData;
  static constexpr std::string_view name = "LoginEnvelopeData";
  static constexpr auto fields = std::tuple{field("biz_code", &T::biz_code, std::int64_t{0}),
                                            field("biz_msg", &T::biz_msg, ""), field("biz_data", &T::biz_data)};
};

template <> struct quorvella::json::Record<quorvella::DeepSeekLoginEnvelope> {
  using T = DeepSeekLoginEnvelope;
  // Differs from the struct's name and is also used by the NewAPI sign-in record, so these names
  // are not unique keys.
  static constexpr std::string_view name = "LoginEnvelope";
  static constexpr auto fields =
      std::tuple{field("code", &T::code, std::int64_t{0}), field("msg", &T::msg, ""), field("data", &T::data)};
};
