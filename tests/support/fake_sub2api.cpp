/*
 * Serves sign-in and data requests from one State block, which the route handlers share with the
 * setters under a mutex. Sign-in checks the posted email and password and hands out the account's
 * current token; the guarded routes compare the Authorization header with that same token before
 * they send a payload. Payloads are read as each request arrives, so a setter changes the replies
 * from then on.
 */
#include "support/fake_sub2api.h"

#include "core/json/value.h"

#include <mutex>
#include <optional>

namespace quorvella::testing {

const char* const FakeSub2ApiStation::default_me_data =
    R"({"id":3,"email":"alice@example.com","username":"alice","balance":12.5})";
const char* const FakeSub2ApiStation::default_stats_data =
    R"({"total_requests":120,"total_tokens":50000,"total_cost":3.5,"total_actual_cost":3.25,)"
    R"("today_requests":10,"today_tokens":4000,"today_input_tokens":3000,"today_output_tokens":1000,)"
    R"("today_cost":0.5,"today_actual_cost":0.45,"average_duration_ms":850.5,"rpm":1.5,"tpm":600})";
const char* const FakeSub2ApiStation::default_settings_data = R"({"site_name":"Fake Sub2API"})";
// The counts add up to the today figures of the statistics: 4 + 6 = 10 requests and 1000 + 3000 =
// 4000 tokens.
const char* const FakeSub2ApiStation::default_models_data =
    R"({"models":[{"model":"claude-3-haiku","requests":4,"total_tokens":1000,"cost":0.1,"actual_cost":0.08},)"
    R"({"model":"claude-3-opus","requests":6,"total_tokens":3000,"cost":2.5,"actual_cost":2}]})";

struct FakeSub2ApiStation::State {
  std::mutex mutex;
  FakeSub2ApiAccount first;
  FakeSub2ApiAccount account;
  std::optional<std::string> login; // scripted sign-in payload, else built from the account
  std::string me = default_me_data;
  std::string stats = default_stats_data;
  std::string settings = default_settings_data;
  std::string models = default_models_data;
  // Suffix of the last replaced token; it only goes up, so no two replacements share a suffix.
  int tokens = 0;
  std::optional<std::string> refusal; // the 401 body the held token gets
};

namespace {

// Pastes the text in unescaped, so data has to be valid JSON already.
std::string envelope(const std::string& data) {
  return R"({"code":0,"message":"success","data":)" + data + "}";
}

} // namespace

FakeSub2ApiStation::FakeSub2ApiStation(FakeSub2ApiAccount account) : state_(std::make_shared<State>()) {
  state_->first = account;
  state_->account = std::move(account);
  // The handlers hold their own shared pointer: state_ is declared after server_ and so is
  // destroyed first, while the routes still refer to the State.
  auto state = state_;
  server_.route("POST", "/api/v1/auth/login", [state](const RecordedRequest& r) {
    const auto body = json::parse_value(r.body);
    const json::Value* email = body ? body->find("email") : nullptr;
    const json::Value* pass = body ? body->find("password") : nullptr;
    std::lock_guard lock(state->mutex);
    const bool match = email != nullptr && pass != nullptr && email->if_string() != nullptr &&
                       pass->if_string() != nullptr && *email->if_string() == state->account.email &&
                       *pass->if_string() == state->account.password;
    if (!match)
      return FakeReply::json(R"({"code":401,"message":"邮箱或密码错误"})", 401);
    // Comes after the credential check, so a scripted payload still needs the right email and
    // password. It is sent as is and leaves the account's token alone.
    if (state->login)
      return FakeReply::json(envelope(*state->login));
    // Only a refused token is replaced: "tok-1" becomes "tok-1-1" on the first replacement.
    // Otherwise repeated sign-ins return the same token.
    if (state->refusal) {
      state->refusal.reset();
      state->account.token += "-" + std::to_string(++state->tokens);
    }
    return FakeReply::json(envelope(R"({"access_token":")" + state->account.token +
                                    R"(","refresh_token":"refresh-1","expires_in":86400,"token_type":"Bearer",)"
                                    R"("user":{"id":3,"email":")" +
                                    state->account.email + R"(","username":"alice"}})"));
  });
  // Takes a pointer to a State member, not its text, so the handler picks up the payload current
  // at each request.
  auto guarded = [state](std::string State::*payload) {
    return [state, payload](const RecordedRequest& r) {
      std::lock_guard lock(state->mutex);
      // A missing header is an empty optional, which equals no string, so it is refused too. An
      // outdated token stops here; only the current one can reach the scripted refusal below.
      if (r.header("authorization") != "Bearer " + state->account.token) {
        return FakeReply::json(R"({"code":401,"message":"invalid token"})", 401);
      }
      if (state->refusal)
        return FakeReply::json(*state->refusal, 401);
      return FakeReply::json(envelope((*state).*payload));
    };
  };
  server_.route("GET", "/api/v1/auth/me", guarded(&State::me));
  server_.route("GET", "/api/v1/usage/dashboard/stats", guarded(&State::stats));
  server_.route("GET", "/api/v1/settings/public", [state](const RecordedRequest&) {
    std::lock_guard lock(state->mutex);
    return FakeReply::json(envelope(state->settings));
  });
  server_.route("GET", "/api/v1/usage/dashboard/models", guarded(&State::models));
  default_routes_ = server_.route_count();
}

// The inner block releases the mutex before the server calls, so server_ is never called with it
// held.
void FakeSub2ApiStation::reset() {
  {
    std::lock_guard lock(state_->mutex);
    state_->account = state_->first;
    state_->login.reset();
    state_->refusal.reset();
    state_->me = default_me_data;
    state_->stats = default_stats_data;
    state_->settings = default_settings_data;
    state_->models = default_models_data;
  }
  server_.drop_routes_from(default_routes_);
  server_.clear_requests();
}

void FakeSub2ApiStation::set_login_data(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->login = std::move(json);
}

void FakeSub2ApiStation::set_me_data(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->me = std::move(json);
}

void FakeSub2ApiStation::set_stats_data(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->stats = std::move(json);
}

void FakeSub2ApiStation::set_settings_data(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->settings = std::move(json);
}

void FakeSub2ApiStation::set_models_data(std::string json) {
  std::lock_guard lock(state_->mutex);
  state_->models = std::move(json);
}

// The replacement happens here, not at sign-in: the next sign-in simply returns the token already
// changed.
void FakeSub2ApiStation::expire_token() {
  std::lock_guard lock(state_->mutex);
  state_->account.token += "-" + std::to_string(++state_->tokens);
}

void FakeSub2ApiStation::refuse_token(std::string code, std::string message) {
  const json::Value body(
      json::Value::Object{{"code", json::Value(std::move(code))}, {"message", json::Value(std::move(message))}});
  std::lock_guard lock(state_->mutex);
  state_->refusal = json::to_json(body);
}

void FakeSub2ApiStation::require_two_step() {
  // Added last, so it wins over the constructor's sign-in route and answers without looking at the
  // credentials; reset() drops it again.
  server_.route("POST", "/api/v1/auth/login",
                FakeReply::json(R"({"code":0,"message":"success","data":{"requires_2fa":true,"temp_token":"tmp-1",)"
                                R"("user_email_masked":"a***e@example.com"}})"));
}

std::string FakeSub2ApiStation::token() const {
  std::lock_guard lock(state_->mutex);
  return state_->account.token;
}

} // namespace quorvella::testing
