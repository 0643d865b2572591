// Station replies: the worked examples as one table of exact messages, then what each kind adds.
#include "core/replies/deepseek.h"
#include "core/replies/newapi.h"
#include "core/replies/sub2api.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvella {
namespace {

using Reader = std::string (*)(std::string_view);

// Takes the deserializer as a template argument, so each instance is a plain function with the one
// signature that Reader points to, though the deserializers return different types. A success
// shrinks to "ok" and the value read is dropped; tests that care about values call the
// deserializer themselves.
template <auto F> std::string outcome(std::string_view body) {
  const auto r = F(body);
  return r ? "ok" : r.error();
}

struct Case {
  Reader reader;
  std::string body;
  std::string message; // or "ok"
};

constexpr Reader newapi_login = outcome<deserialize_newapi_login_envelope>;
constexpr Reader newapi_user = outcome<deserialize_newapi_user_reply>;
constexpr Reader newapi_status = outcome<deserialize_newapi_status_reply>;
constexpr Reader newapi_usage = outcome<deserialize_newapi_usage_reply>;
constexpr Reader newapi_value = outcome<deserialize_newapi_value_reply>;
constexpr Reader sub2api_login = outcome<deserialize_sub2api_login_reply>;
constexpr Reader sub2api_user = outcome<deserialize_sub2api_user_reply>;
constexpr Reader sub2api_stats = outcome<deserialize_sub2api_stats_reply>;
constexpr Reader sub2api_settings = outcome<deserialize_sub2api_settings_reply>;
constexpr Reader sub2api_models = outcome<deserialize_sub2api_models_reply>;
constexpr Reader sub2api_value = outcome<deserialize_sub2api_value_reply>;

// Taking the array by reference lets N follow from the table, so a row can be added without
// touching a count. A mismatch does not stop the loop; the body is printed to tell which row
// failed.
template <std::size_t N> void check(const Case (&cases)[N]) {
  for (const auto& c : cases)
    EXPECT_EQ(c.reader(c.body), c.message) << c.body;
}

TEST(Replies, WorkedExamples) {
  // A missing field is known only when its object closes, so the position is that closing brace:
  // 31 is the end of the first body, while the missing id is reported at 52, the inner brace, one
  // before the end. A duplicate is reported at the closing quote of the second key, column 17
  // here.
  const Case cases[] = {
      {newapi_user, R"({"success":false,"message":"x"})", "missing field `data` at line 1 column 31"},
      {newapi_user, R"({"data":null})", "invalid type: null, expected struct UserData at line 1 column 12"},
      {newapi_user, R"({"data":{"quota":"5","used_quota":0,"request_count":0}})",
       "invalid type: string \"5\", expected f64 at line 1 column 20"},
      {newapi_login, R"({"success":true,"message":"","data":{"username":"a"}})",
       "missing field `id` at line 1 column 52"},
      {newapi_status, R"({"data":{},"data":{}})", "duplicate field `data` at line 1 column 17"},
      {newapi_usage, R"({"data":[{"model_name":"m","token_used":1,"count":1,"quota":1,"created_at":1.5}]})",
       "invalid type: floating point `1.5`, expected i64 at line 1 column 78"},
      {sub2api_login, R"({"code":401,"message":"x"})", "missing field `data` at line 1 column 26"},
      {sub2api_login, R"({"code":401,"message":"x","data":null})",
       "invalid type: null, expected struct LoginData at line 1 column 37"},
      {sub2api_stats, R"({"code":0,"message":"ok","data":{}})", "missing field `total_requests` at line 1 column 34"},
  };
  check(cases);
}

// The general envelope needs only data, whereas the login envelope checks the types of success and
// message too. Field names match by exact case, so Data counts as unknown and data is then
// missing. Unknown fields are skipped with all that is nested in them and may even repeat; a known
// field may not.
TEST(Replies, NewApiRules) {
  const Case cases[] = {
      {newapi_status, R"({"data":{}})", "ok"},
      {newapi_user, R"({"data":{}})", "missing field `quota` at line 1 column 10"},
      {newapi_user, R"({"data":{"username":null,"display_name":null,"quota":5,"used_quota":1.5,"request_count":2}})",
       "ok"},
      {newapi_user, R"({"data":{"quota":null}})", "invalid type: null, expected f64 at line 1 column 21"},
      {newapi_login, R"({"success":true,"message":"","data":{"id":5.0}})",
       "invalid type: floating point `5.0`, expected i64 at line 1 column 45"},
      {newapi_login, R"({"success":true,"message":"","data":{"id":"5"}})",
       "invalid type: string \"5\", expected i64 at line 1 column 45"},
      {newapi_login, R"({"success":true,"message":"","data":{"id":9223372036854775808}})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 61"},
      {newapi_login, R"({"success":true,"message":"","data":{"id":9223372036854775807}})", "ok"},
      {newapi_login, R"({"success":true,"message":null})", "invalid type: null, expected a string at line 1 column 30"},
      {newapi_login, R"({"success":"true","message":""})",
       "invalid type: string \"true\", expected a boolean at line 1 column 17"},
      {newapi_login, R"([true,"m",null])", "ok"},
      {newapi_login, R"([true,"m"])",
       "invalid length 2, expected struct LoginEnvelope with 3 elements at line 1 column 10"},
      {newapi_user, R"({"Data":{"quota":1}})", "missing field `data` at line 1 column 20"},
      {newapi_user, R"({"success":true,"data":{"x":{"y":[[{}]]},"quota":1,"used_quota":2,"request_count":3},"m":""})",
       "ok"},
      {newapi_user, R"([[null,null,1,2,3]])", "ok"},
      {newapi_user, "[]", "invalid length 0, expected struct ApiEnvelope with 1 element at line 1 column 2"},
      {newapi_status, "[]", "invalid length 0, expected struct ApiEnvelope with 1 element at line 1 column 2"},
      {newapi_usage, "[]", "invalid length 0, expected struct ApiEnvelope with 1 element at line 1 column 2"},
      {newapi_value, "[]", "invalid length 0, expected struct ApiEnvelope with 1 element at line 1 column 2"},
      {newapi_value, R"([{},2])", "trailing characters at line 1 column 5"},
      {newapi_value, R"({"data":null})", "ok"},
      {newapi_value, R"({})", "missing field `data` at line 1 column 2"},
      {newapi_usage, R"({"data":[]})", "ok"},
      {newapi_usage, R"({"data":null})", "invalid type: null, expected a sequence at line 1 column 12"},
      {newapi_usage, R"({"data":{}})", "invalid type: map, expected a sequence at line 1 column 8"},
      {newapi_user, "", "EOF while parsing a value at line 1 column 0"},
      {newapi_status, "\n {\"data\" :\t{} }\r\n", "ok"},
      {newapi_status, "{\"data\":{}}\n x", "trailing characters at line 2 column 2"},
      {newapi_status, R"({"data":{"quota_per_unit":null}, "data":{}})", "duplicate field `data` at line 1 column 39"},
      {newapi_status, R"({"x":1,"x":2,"data":{}})", "ok"},
  };
  check(cases);

  // Structs may also come as arrays in field order: the outer array is the envelope with data as
  // its one element, the inner one is the user. The two nulls take the places of username and
  // display_name, so quota is the third element and request_count the fifth.
  const auto user = deserialize_newapi_user_reply(R"([[null,null,1,2,3]])");
  EXPECT_FALSE(user->data.username);
  EXPECT_EQ(user->data.quota, 1.0);
  EXPECT_EQ(user->data.request_count, 3.0);
  // Each entry has its own form, so one list can mix an object and an array.
  const auto usage = deserialize_newapi_usage_reply(
      R"({"data":[{"model_name":"a","token_used":5,"count":1,"quota":2,"created_at":7},["b",1,1,1,8]]})");
  ASSERT_TRUE(usage) << usage.error();
  ASSERT_EQ(usage->data.size(), 2u);
  EXPECT_EQ(usage->data[1].model_name, "b");
  EXPECT_EQ(usage->data[0].token_used, 5.0);
  // A null payload counts as present and is kept as a JSON null, while a body without data fails,
  // as the table shows.
  EXPECT_TRUE(deserialize_newapi_value_reply(R"({"data":null})")->data.is_null());
  // Comparing text checks the whole payload at once. The body has b before a, but the output has a
  // first, so the expected text must list the keys in sorted order.
  EXPECT_EQ(json::to_json(deserialize_newapi_value_reply(R"({"data":{"b":1,"a":[true]}})")->data),
            R"({"a":[true],"b":1})");
}

// Here code, message and data are all required, in whatever order they come, and code is a 32-bit
// number: 2147483648, one past the greatest, is refused. Only the shape is judged, so a body with
// code 1 still reads as "ok" and the meaning of the code is left to the caller.
TEST(Replies, Sub2ApiRules) {
  // A default covers an absent field, not a null one: refresh_token may be left out but not sent
  // as null. The reverse holds for user and models, which may be null but must be there. In the
  // array form, ["t"] fills access_token, the next two places take their defaults and user has
  // none, so the failure names length 3 although one element was sent.
  const Case cases[] = {
      {sub2api_user, R"({"data":{"balance":1},"message":"","code":0,"extra":[]})", "ok"},
      {sub2api_user, R"({"code":0,"data":{"balance":1}})", "missing field `message` at line 1 column 31"},
      {sub2api_user, R"({"code":0,"message":null})", "invalid type: null, expected a string at line 1 column 24"},
      {sub2api_user, R"({"code":0.0})", "invalid type: floating point `0.0`, expected i32 at line 1 column 11"},
      {sub2api_user, R"({"code":"0"})", "invalid type: string \"0\", expected i32 at line 1 column 11"},
      {sub2api_user, R"({"code":2147483648})", "invalid value: integer `2147483648`, expected i32 at line 1 column 18"},
      {sub2api_user, R"({"code":0,"message":"","data":{"balance":"12.5"}})",
       "invalid type: string \"12.5\", expected f64 at line 1 column 47"},
      {sub2api_login, R"({"code":0,"message":"","data":{"access_token":"t","user":null}})", "ok"},
      {sub2api_login, R"({"code":0,"message":"","data":{"access_token":"t","refresh_token":null,"user":1}})",
       "invalid type: null, expected a string at line 1 column 70"},
      {sub2api_login, R"({"code":0,"message":"","data":{"access_token":"t","expires_in":null,"user":1}})",
       "invalid type: null, expected i64 at line 1 column 67"},
      {sub2api_login, R"({"code":0,"message":"","data":{"access_token":"t","expires_in":3600.5,"user":1}})",
       "invalid type: floating point `3600.5`, expected i64 at line 1 column 69"},
      {sub2api_login, R"({"code":0,"message":"","data":{"access_token":"t"}})",
       "missing field `user` at line 1 column 50"},
      {sub2api_login, R"({"code":0,"message":"","data":["t"]})",
       "invalid length 3, expected struct LoginData with 4 elements at line 1 column 35"},
      {sub2api_stats, R"({"code":0,"message":"","data":[1,2,3,4,5,6,7,8,9,10,11,12,13]})", "ok"},
      {sub2api_stats,
       R"({"code":0,"message":"","data":{"total_requests":1,"total_tokens":1,"total_cost":1,"total_actual_cost":1,)"
       R"("today_requests":1,"today_tokens":1,"today_input_tokens":1,"today_output_tokens":1,"today_cost":1,)"
       R"("today_actual_cost":1,"average_duration_ms":1,"rpm":1}})",
       "ok"},
      {sub2api_stats, R"({"code":0,"message":"","data":[1,2,3,4,5,6,7,8,9,10,11]})", "ok"},
      {sub2api_stats, R"({"code":0,"message":"","data":[1,2,3,4,5,6,7,8,9,10]})",
       "invalid length 10, expected struct DashboardStats with 13 elements at line 1 column 52"},
      {sub2api_stats,
       R"({"code":0,"message":"","data":{"total_requests":1,"total_tokens":1,"total_cost":1,"total_actual_cost":1,)"
       R"("today_requests":1,"today_tokens":1,"today_input_tokens":1,"today_output_tokens":1,"today_cost":1,)"
       R"("today_actual_cost":1,"average_duration_ms":1,"rpm":null}})",
       "invalid type: null, expected f64 at line 1 column 258"},
      {sub2api_models, R"({"code":0,"message":"","data":{"models":[]}})", "ok"},
      {sub2api_models, R"({"code":0,"message":"","data":{"models":null}})", "ok"},
      {sub2api_models, R"({"code":0,"message":"","data":{}})", "missing field `models` at line 1 column 32"},
      {sub2api_models, R"({"code":0,"message":"","data":{"models":[["m",1,2,3,4],{"requests":1}]}})",
       "missing field `model` at line 1 column 69"},
      {sub2api_settings, R"({"code":0,"message":"","data":{}})", "ok"},
      {sub2api_settings, R"({"code":0,"message":"","data":{"site_name":null}})", "ok"},
      {sub2api_value, R"({"code":1,"message":"","data":null})", "ok"},
      {sub2api_value, R"({"code":1,"message":""})", "missing field `data` at line 1 column 23"},
  };
  // Of the 13 statistics in the rows above, the last two, rpm and tpm, may be missing: 11 elements
  // pass and 10 fail. An object with rpm but no tpm passes as well, while rpm sent as null fails.
  check(cases);
  // The table only shows that such a body reads; here the defaults themselves are checked, an
  // empty refresh_token and an expires_in of 0. The user is kept as JSON of whatever shape it has,
  // not read into a struct.
  const auto login =
      deserialize_sub2api_login_reply(R"({"code":0,"message":"","data":{"access_token":"t","user":{"n":1}}})");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->data.refresh_token, "");
  EXPECT_EQ(login->data.expires_in, 0);
  EXPECT_EQ(json::to_json(login->data.user), R"({"n":1})");
  EXPECT_EQ(deserialize_sub2api_user_reply(R"({"code":0,"message":"","data":{"balance":12}})")->data.balance, 12.0);
}

// The forms that servers of each version send, with the figures that matter read from them.
TEST(Replies, FormsOfOlderAndLaterServers) {
  // v0.1.0 to v0.1.19 end the statistics at average_duration_ms.
  const auto stats = deserialize_sub2api_stats_reply(
      R"({"code":0,"message":"success","data":{"total_requests":120,"total_tokens":50000,"total_cost":3.5,)"
      R"("total_actual_cost":3.25,"today_requests":10,"today_tokens":4000,"today_input_tokens":3000,)"
      R"("today_output_tokens":1000,"today_cost":0.5,"today_actual_cost":0.45,"average_duration_ms":850.5}})");
  ASSERT_TRUE(stats) << stats.error();
  // The body has neither rpm nor tpm, so both figures must come from the defaults and not from
  // memory left unset.
  EXPECT_EQ(stats->data.rpm, 0.0);
  EXPECT_EQ(stats->data.tpm, 0.0);
  EXPECT_EQ(stats->data.total_requests, 120.0);
  EXPECT_EQ(stats->data.average_duration_ms, 850.5);

  // v0.1.0 to v0.1.27 on an idle range.
  const auto idle = deserialize_sub2api_models_reply(R"({"code":0,"message":"success","data":{"models":null}})");
  ASSERT_TRUE(idle) << idle.error();
  // The null list has become an empty one, so code that loops over models needs no separate case
  // for null.
  EXPECT_TRUE(idle->data.models.empty());

  struct Amount {
    const char* body;
    const char* total_balance;
  };
  // An amount is kept as text, whether the server sends a string or a number. A quoted one keeps
  // its trailing zeros, 110.00, while the bare number 110 gains none; going through a double would
  // lose that difference. The last body uses the array form and stops after two elements, so the
  // remaining amounts may be absent.
  const Amount amounts[] = {
      {R"({"is_available":true,"balance_infos":[{"currency":"CNY","total_balance":"110.00","granted_balance":"10.00",)"
       R"("topped_up_balance":"100.00"}]})",
       "110.00"},
      {R"({"is_available":true,"balance_infos":[{"currency":"CNY","total_balance":110,"granted_balance":10,)"
       R"("topped_up_balance":100}]})",
       "110"},
      {R"({"balance_infos":[{"currency":"USD","total_balance":0.98765,"granted_balance":5e-7,"topped_up_balance":0}]})",
       "0.98765"},
      {R"({"balance_infos":[["CNY",1e+21]]})", "1e+21"},
  };
  for (const auto& a : amounts) {
    const auto balance = deserialize_deepseek_balance_response(a.body);
    ASSERT_TRUE(balance) << a.body << ": " << balance.error();
    ASSERT_EQ(balance->balance_infos.size(), 1u) << a.body;
    EXPECT_EQ(balance->balance_infos[0].total_balance.text, a.total_balance) << a.body;
  }
}

// The two kinds spell the flag differently, require_2fa and requires_2fa. An answer without the
// flag is an ordinary sign-in and reads as false, so an error text appears only when the reply
// itself does not read.
TEST(Replies, TwoStepSignInAnswers) {
  struct Case {
    const char* body;
    std::string outcome; // "asks", "does not ask" or the failure
  };
  // Folds the result into one text: the failure if reading failed, otherwise what the flag says.
  // Both values of the flag are successes, which a plain "ok" could not tell apart.
  auto newapi = [](std::string_view body) -> std::string {
    const auto r = deserialize_newapi_two_step_reply(body);
    return r ? (r->data.require_2fa ? "asks" : "does not ask") : r.error();
  };
  auto sub2api = [](std::string_view body) -> std::string {
    const auto r = deserialize_sub2api_two_step_reply(body);
    return r ? (r->data.requires_2fa ? "asks" : "does not ask") : r.error();
  };
  // A refused sign-in has no data at all and must come out as an error, not as "does not ask". The
  // flag has to be a real boolean; the quoted true fails at column 29, its closing quote.
  const Case newapi_cases[] = {
      {R"({"data":{"require_2fa":true},"message":"请输入两步验证码","success":true})", "asks"},
      {R"({"data":{"id":7,"username":"alice"},"message":"","success":true})", "does not ask"},
      {R"({"data":{"require_2fa":"true"},"success":true})",
       "invalid type: string \"true\", expected a boolean at line 1 column 29"},
      {R"({"message":"x","success":false})", "missing field `data` at line 1 column 31"},
  };
  for (const auto& c : newapi_cases)
    EXPECT_EQ(newapi(c.body), c.outcome) << c.body;
  // The message is required even when the flag is there, so the last body fails at its closing
  // brace, column 39.
  const Case sub2api_cases[] = {
      {R"({"code":0,"message":"success","data":{"requires_2fa":true,"temp_token":"t","user_email_masked":"a***@b.c"}})",
       "asks"},
      {R"({"code":0,"message":"success","data":{"access_token":"t","user":null}})", "does not ask"},
      {R"({"code":0,"data":{"requires_2fa":true}})", "missing field `message` at line 1 column 39"},
  };
  for (const auto& c : sub2api_cases)
    EXPECT_EQ(sub2api(c.body), c.outcome) << c.body;
}

constexpr Reader ds_balance = outcome<deserialize_deepseek_balance_response>;
constexpr Reader ds_error = outcome<deserialize_deepseek_api_error_envelope>;
constexpr Reader ds_platform = outcome<deserialize_deepseek_platform_envelope>;
constexpr Reader ds_login = outcome<deserialize_deepseek_login_envelope>;

// Few fields are required here: {} is a valid balance, platform and login reply, and only the
// error envelope insists on its field. Leaving a field out still differs from sending null, which
// balance_infos, msg and code refuse, whereas data, biz_data, user and id_profile of the login
// reply accept it.
TEST(Replies, DeepSeekRules) {
  // By position the rules are stricter than by name. The code and msg have defaults, but data must
  // have its place, even if only as null: [] and [0] both report length 2, the places settled
  // before the one that is missing, and [0,"m",null] passes. LoginUser likewise needs its fifth
  // element. The id_profile struct has a single place with a default, so [] passes and a second
  // element is trailing characters at column 48.
  const Case cases[] = {
      {ds_balance, "{}", "ok"},
      {ds_balance, R"({"balance_infos":null})", "invalid type: null, expected a sequence at line 1 column 21"},
      {ds_balance, R"({"balance_infos":[{"total_balance":110.5}]})", "ok"},
      {ds_balance, R"({"balance_infos":[{"total_balance":null}]})",
       "invalid type: null, expected a string at line 1 column 39"},
      {ds_balance, R"({"balance_infos":[{"total_balance":"110.5","Currency":"CNY","x":[{}]}]})", "ok"},
      {ds_error, "{}", "missing field `error` at line 1 column 2"},
      {ds_error, R"({"error":{}})", "ok"},
      {ds_error, R"({"error":null})", "invalid type: null, expected struct DeepSeekApiError at line 1 column 13"},
      {ds_error, "[]", "invalid length 0, expected struct DeepSeekApiErrorEnvelope with 1 element at line 1 column 2"},
      {ds_error, R"([["m"]])", "ok"},
      {ds_platform, "{}", "ok"},
      {ds_platform, R"({"code":0,"msg":"","data":null})", "ok"},
      {ds_platform, R"({"code":"0"})", "invalid type: string \"0\", expected i64 at line 1 column 11"},
      {ds_platform, R"({"code":1.0})", "invalid type: floating point `1.0`, expected i64 at line 1 column 11"},
      {ds_platform, R"([0,"",null])", "ok"},
      {ds_platform, "[]",
       "invalid length 2, expected struct DeepSeekPlatformEnvelope with 3 elements at line 1 column 2"},
      {ds_platform, "[0]",
       "invalid length 2, expected struct DeepSeekPlatformEnvelope with 3 elements at line 1 column 3"},
      {ds_platform, R"({"data":[1]})",
       "invalid length 2, expected struct DeepSeekPlatformEnvelopeData with 3 elements at line 1 column 11"},
      {ds_platform, R"({"data":{"biz_data":{}}})", "ok"},
      {ds_platform, R"({"data":{"biz_data":{"current_token":9223372036854775808}}})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 56"},
      {ds_platform, R"({"data":{"biz_data":{"current_token":-9223372036854775808}}})", "ok"},
      {ds_platform, R"({"data":{"biz_data":{"normal_wallets":[{"balance":"x"}]}}})", "ok"},
      {ds_platform, R"({"data":{"biz_data":{"normal_wallets":[{"balance":12}]}}})",
       "invalid type: integer `12`, expected a string at line 1 column 52"},
      {ds_platform, R"({"data":{"biz_data":{"monthly_costs":[{"amount":"1"},"x"]}}})",
       "invalid type: string \"x\", expected struct DeepSeekCost at line 1 column 56"},
      {ds_platform, R"({"data":{"biz_data":{"normal_wallets":[],"normal_wallets":[]}}})",
       "duplicate field `normal_wallets` at line 1 column 57"},
      {ds_platform, R"({"data":"x"})",
       "invalid type: string \"x\", expected struct DeepSeekPlatformEnvelopeData at line 1 column 11"},
      {ds_platform, R"({"data":nul})", "expected ident at line 1 column 12"},
      {ds_login, "{}", "ok"},
      {ds_login, R"({"data":{"biz_data":{"user":{"token":"t"}}}})", "ok"},
      {ds_login, R"({"msg":null})", "invalid type: null, expected a string at line 1 column 11"},
      {ds_login, R"({"code":null})", "invalid type: null, expected i64 at line 1 column 12"},
      {ds_login, R"({"code":"0"})", "invalid type: string \"0\", expected i64 at line 1 column 11"},
      {ds_login, R"({"code":1e0})", "invalid type: floating point `1.0`, expected i64 at line 1 column 11"},
      {ds_login, R"({"code":9223372036854775807})", "ok"},
      {ds_login, R"({"code":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 27"},
      {ds_login, R"({"data":null})", "ok"},
      {ds_login, R"({"data":{"biz_data":null}})", "ok"},
      {ds_login, R"({"data":{"biz_data":{"user":null}}})", "ok"},
      {ds_login, R"({"data":{"biz_data":{"user":{"id_profile":null}}}})", "ok"},
      {ds_login, R"({"data":"x"})",
       "invalid type: string \"x\", expected struct LoginEnvelopeData at line 1 column 11"},
      {ds_login, R"({"data":{"biz_data":1}})",
       "invalid type: integer `1`, expected struct LoginBizData at line 1 column 21"},
      {ds_login, R"({"data":{"biz_data":{"user":true}}})",
       "invalid type: boolean `true`, expected struct LoginUser at line 1 column 32"},
      {ds_login, R"({"data":{"biz_data":{"user":{"id_profile":"n"}}}})",
       "invalid type: string \"n\", expected struct LoginIdProfile at line 1 column 45"},
      {ds_login, "[]", "invalid length 2, expected struct LoginEnvelope with 3 elements at line 1 column 2"},
      {ds_login, R"([0,"m"])", "invalid length 2, expected struct LoginEnvelope with 3 elements at line 1 column 7"},
      {ds_login, R"([0,"m",null])", "ok"},
      {ds_login, R"([0,"m",null,1])", "trailing characters at line 1 column 13"},
      {ds_login, R"({"data":{"biz_data":{"user":["a","b","c","d"]}}})",
       "invalid length 4, expected struct LoginUser with 5 elements at line 1 column 45"},
      {ds_login, R"({"data":{"biz_data":{"user":["a","b","c","d",null]}}})", "ok"},
      {ds_login, R"({"data":{"biz_data":{"user":{"id_profile":[]}}}})", "ok"},
      {ds_login, R"({"data":{"biz_data":{"user":{"id_profile":["a","b"]}}}})",
       "trailing characters at line 1 column 48"},
      {ds_login, R"({"data":{"biz_data":{"user":{"token":5}}}})",
       "invalid type: integer `5`, expected a string at line 1 column 38"},
      {ds_login, R"({"msg":null,"msg":""})", "invalid type: null, expected a string at line 1 column 11"},
      {ds_login, R"({"msg":"","msg":""})", "duplicate field `msg` at line 1 column 15"},
      {ds_login, R"({"x":1,"x":2})", "ok"},
  };
  // Reading ends at the first error, so in the rows above a null msg is reported before its
  // repetition is seen; with a valid first value the second key is the error, at column 15. While
  // total_balance takes a number or a string, the balance of a wallet takes only a string, whose
  // content is not parsed, so x passes. Messages show a number as read, not as sent: 1e0 appears
  // as 1.0.
  check(cases);

  // In the array form type is the second element and code the third.
  const auto error = deserialize_deepseek_api_error_envelope(R"({"error":["m","t","c"]})");
  EXPECT_EQ(error->error.type, "t");
  EXPECT_EQ(error->error.code, "c");
  const auto summary = deserialize_deepseek_platform_envelope(R"({"data":{"biz_data":{}}})");
  // Both levels are optional, so they must be present before the lines below reach into them. An
  // empty biz_data gives empty lists and a current_token of 0, not an error.
  ASSERT_TRUE(summary->data && summary->data->biz_data);
  EXPECT_TRUE(summary->data->biz_data->normal_wallets.empty());
  EXPECT_EQ(summary->data->biz_data->current_token, 0);
  const auto login = deserialize_deepseek_login_envelope(R"({"data":{"biz_data":{"user":{"token":"t"}}}})");
  EXPECT_EQ(login->data->biz_data->user->token, "t");
  // No id_profile was sent, so none is present. The empty array below does make one, with its name
  // left at the empty default; the two cases must stay distinct.
  EXPECT_FALSE(login->data->biz_data->user->id_profile);
  EXPECT_EQ(deserialize_deepseek_login_envelope(R"({"data":{"biz_data":{"user":{"id_profile":[]}}}})")
                ->data->biz_data->user->id_profile->name,
            "");
}

} // namespace
} // namespace quorvella
