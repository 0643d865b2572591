/*
 * Answers sign-in, user, status and usage requests from one mutable state that the setters change
 * while the server runs. Sign-in hands out the current session cookie, and the guarded routes
 * compare that cookie and the user id with the state on each request. Handlers run on the server's
 * worker threads, so both they and the setters take the state's mutex. Scripted routes sit after
 * the default ones, and `reset` cuts them off there.
 */
#include "support/fake_newapi.h"

#include "core/json/value.h"

#include <charconv>
#include <mutex>
#include <optional>

namespace quorvella::testing {

const char* const FakeNewApiStation::default_user_data =
    R"({"id":7,"username":"alice","display_name":"Alice","quota":1000000,"used_quota":250000,"request_count":42})";
const char* const FakeNewApiStation::default_status_data =
    R"({"quota_per_unit":500000,"quota_display_type":"USD","system_name":"Fake NewAPI"})";
const char* const FakeNewApiStation::default_usage_data =
    R"([{"model_name":"gpt-4o","token_used":1000,"count":2,"quota":1500,"created_at":1700000000},)"
    R"({"model_name":"gpt-4o-mini","token_used":300,"count":1,"quota":30,"created_at":1700000100}])";

namespace {

// The longest usage span the stations answer, in seconds.
constexpr std::int64_t longest_span_secs = 2'592'000;

// The value of a query parameter, or nothing when it is absent or not a whole number. From
// "/p?a=5&b=7", "b" gives 7; "b=7x" gives nothing. The first parameter of that name decides, even
// when its value is malformed.
std::optional<std::int64_t> query_number(std::string_view target, std::string_view name) {
  // With the "=" in the key, a name does not match a longer one that starts with it.
  const std::string key = std::string(name) + "=";
  for (std::size_t at = target.find('?'); at != std::string_view::npos; at = target.find('&', at + 1)) {
    if (target.substr(at + 1, key.size()) != key)
      continue;
    const char* first = target.data() + at + 1 + key.size();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, target.data() + target.size(), value);
    if (error != std::errc() || (end != target.data() + target.size() && *end != '&'))
      return std::nullopt;
    return value;
  }
  return std::nullopt;
}

// What every server version answers a usage request whose span is over 30 days.
bool span_too_long(const RecordedRequest& r) {
  const auto start = query_number(r.target, "start_timestamp");
  const auto end = query_number(r.target, "end_timestamp");
  // A span of exactly 2,592,000 seconds passes and 2,592,001 is refused. With either end missing
  // or malformed the request counts as short enough.
  return start && end && *start < *end - longest_span_secs;
}

} // namespace

// Handlers hold their own reference to this. `server_` is declared before `state_` and so is
// destroyed after it, and a request may still be running then.
struct FakeNewApiStation::State {
  std::mutex mutex;
  // The account as constructed, which `reset` puts back; `account` is the one that requests are
  // checked against.
  FakeNewApiAccount first;
  FakeNewApiAccount account;
  std::string user = default_user_data;
  std::string status = default_status_data;
  std::string usage = default_usage_data;
  int sessions = 0;
};

FakeNewApiStation::FakeNewApiStation(FakeNewApiAccount account) : state_(std::make_shared<State>()) {
  state_->first = account;
  state_->account = std::move(account);
  install();
  // Routes added from here on have this index or a higher one, which is what `reset` drops.
  default_routes_ = server_.route_count();
}

void FakeNewApiStation::reset() {
  {
    std::lock_guard lock(state_->mutex);
    // This brings the first session back too, so a cookie from before `expire_session` is accepted
    // again.
    state_->account = state_->first;
    state_->user = default_user_data;
    state_->status = default_status_data;
    state_->usage = default_usage_data;
  }
  server_.drop_routes_from(default_routes_);
  server_.clear_requests();
}

void FakeNewApiStation::install() {
  auto state = state_;
  server_.route("POST", "/api/user/login", [state](const RecordedRequest& r) {
    const auto body = json::parse_value(r.body);
    const json::Value* user = body ? body->find("username") : nullptr;
    const json::Value* pass = body ? body->find("password") : nullptr;
    std::lock_guard lock(state->mutex);
    // An unreadable body, a missing field and a value that is not a string end in the same refusal
    // as a wrong password.
    const bool match = user != nullptr && pass != nullptr && user->if_string() != nullptr &&
                       pass->if_string() != nullptr && *user->if_string() == state->account.username &&
                       *pass->if_string() == state->account.password;
    if (!match)
      return FakeReply::json(R"({"success":false,"message":"用户名或密码错误"})");
    // The id goes in without quotes, so `user_id` must be the text of a number. Signing in again
    // hands out the same session until it is expired.
    return FakeReply::json(R"({"success":true,"message":"","data":{"id":)" + state->account.user_id +
                           R"(,"username":")" + state->account.username + R"(","display_name":"Alice"}})")
        .set_cookie("session=" + state->account.session + "; Path=/; Max-Age=2592000; HttpOnly; SameSite=Strict");
  });
  // `too_long` names the requests the station refuses once the session passed.
  auto guarded = [state](std::string State::*payload, bool (*too_long)(const RecordedRequest&) = nullptr) {
    return [state, payload, too_long](const RecordedRequest& r) {
      std::lock_guard lock(state->mutex);
      // The whole Cookie header must equal the session cookie; a second cookie beside it leads to
      // 401.
      if (r.header("cookie") != "session=" + state->account.session ||
          r.header("new-api-user") != state->account.user_id) {
        return FakeReply::json(R"({"success":false,"message":"无权进行此操作，未登录且未提供 access token"})", 401);
      }
      if (too_long != nullptr && too_long(r))
        return FakeReply::json(R"({"message":"时间跨度不能超过 1 个月","success":false})");
      return FakeReply::json(R"({"success":true,"message":"","data":)" + (*state).*payload + "}");
    };
  };
  server_.route("GET", "/api/user/self", guarded(&State::user));
  // Status is answered without a session.
  server_.route("GET", "/api/status", [state](const RecordedRequest&) {
    std::lock_guard lock(state->mutex);
    return FakeReply::json(R"({"success":true,"message":"","data":)" + state->status + "}");
  });
  server_.route("GET", "/api/data/self", guarded(&State::usage, span_too_long));
}

void FakeNewApiStation::set_user_data(std::string json) {
  // The text is spliced in unparsed as the "data" value of the next reply.
  std::lock_guard lock(state_->mutex);
  state_->user = std::move(json);
}

void FakeNewApiStation::set_status_data(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->status = std::move(json);
}

void FakeNewApiStation::set_usage_data(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->usage = std::move(json);
}

void FakeNewApiStation::expire_session() {
  std::lock_guard lock(state_->mutex);
  // The counter keeps the values distinct: "s" becomes "s-1", then "s-1-2". `reset` leaves the
  // counter alone, so the next one after it is "s-3".
  state_->account.session += "-" + std::to_string(++state_->sessions);
}

void FakeNewApiStation::require_two_step() {
  // This route lies over the default sign-in until `reset` drops it.
  server_.route("POST", "/api/user/login",
                FakeReply::json(R"({"data":{"require_2fa":true},"message":"请输入两步验证码","success":true})"));
}

std::string FakeNewApiStation::session_cookie() const {
  std::lock_guard lock(state_->mutex);
  return "session=" + state_->account.session;
}

} // namespace quorvella::testing
