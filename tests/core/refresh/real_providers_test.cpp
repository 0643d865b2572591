// The engine over the real providers, two stations of each kind against loopback fakes.
#include "core/refresh/refresh_commands.h"
#include "engine_fixture.h"
#include "support/fake_deepseek.h"
#include "support/fake_newapi.h"
#include "support/fake_sub2api.h"

namespace quorvella::refresh {
namespace {

// Builds a station that has credentials but no session: cookie and newApiUser are empty, so a
// refresh has to sign in first. The kind arrives as text, which lets a caller pass an empty one.
// The "/console" path is added so that a refresh has something to strip from the address.
Station signed_in_station(std::string id, std::string kind, std::string origin, std::string user,
                          std::string password) {
  Station s = make_station(std::move(id));
  s.stationType = json::Named<StationType>(std::move(kind));
  s.baseUrl = std::move(origin) + "/console";
  s.authMode = AuthMode::login;
  s.loginUsername = std::move(user);
  s.loginPassword = std::move(password);
  s.cookie = "";
  s.newApiUser = "";
  return s;
}

TEST_F(EngineTest, RefreshesTwoStationsOfEachKindThroughTheRealProviders) {
  testing::FakeNewApiStation newapi_a, newapi_b;
  testing::FakeSub2ApiStation sub2api_a, sub2api_b;
  testing::FakeDeepSeek deepseek;
  deepseek.serve_account("ds-token", "Ada", R"({"normal_wallets":[{"currency":"CNY","balance":"42.5"}]})");
  // Both DeepSeek stations below carry a base URL that points at no fake, so these origins are
  // what lead their requests to the loopback server. They are set before the provider context is
  // built from services.
  services.deepseek = deepseek.origins;
  const NetworkProvider network(services::provider_context(services));
  // Read before the session expires, because the fake's current cookie is compared again after the
  // refresh and must by then be the new one.
  const std::string stale_session = newapi_b.session_cookie();
  newapi_b.expire_session(); // the second NewAPI station holds an old session: 401, one fresh sign-in
  Station stale = signed_in_station("n2", "newapi", newapi_b.origin(), "alice", "secret");
  stale.cookie = stale_session;
  stale.newApiUser = "7";
  // The order matters, since later checks index the stations by position: 0 is n1 and 1 is n2. The
  // empty kind of n1 is expected to behave as NewAPI, with the same balance of 2 as n2.
  use_stations({
      signed_in_station("n1", "", newapi_a.origin(), "alice", "secret"),
      stale,
      signed_in_station("u1", "sub2api", sub2api_a.origin(), "alice@example.com", "secret"),
      signed_in_station("u2", "sub2api", sub2api_b.origin(), "alice@example.com", "secret"),
      signed_in_station("d1", "deepseek", "https://platform.example", "ada@example.com", "pw"),
      signed_in_station("d2", "deepseek", "https://platform.example", "ada@example.com", "pw"),
  });
  // The lock is a temporary that ends with this statement, so it is not held while refresh_all
  // runs. Four is fewer than the six stations.
  state->app_data->lock()->settings.refreshConcurrency = 4;

  auto answer = refresh_all({services, network}, *state);
  ASSERT_TRUE(answer) << answer.error();

  auto data = state->app_data->lock();
  // Keyed by station id, so the comparison does not depend on the order of the snapshots, while a
  // missing or extra station still fails it.
  std::map<std::string, double> balances;
  for (const auto& s : data->snapshots) {
    EXPECT_EQ(s.status.text(), "success") << s.stationId << ": " << s.errorMessage.value_or("");
    balances[s.stationId] = s.currentBalance;
  }
  // The 42.5 starts as the string "42.5" in the wallet JSON above and ends as a number. Exact
  // comparison works because 2, 12.5 and 42.5 have exact binary forms.
  EXPECT_EQ(balances, (std::map<std::string, double>{
                          {"n1", 2}, {"n2", 2}, {"u1", 12.5}, {"u2", 12.5}, {"d1", 42.5}, {"d2", 42.5}}));
  EXPECT_EQ(data->stations[1].cookie, newapi_b.session_cookie()) << "the fresh session is written back";
  EXPECT_EQ(data->stations[0].baseUrl, newapi_a.origin()) << "the address is reduced to its origin";
  EXPECT_EQ(data->stations[0].name, "Fake NewAPI") << "the reported name renames";
  // One history entry for each of the six stations; the extra sign-in of n2 adds none.
  EXPECT_EQ(data->balanceHistory.size(), 6u);
  // Memory, disk and the returned JSON must agree once refresh_all has returned, so the save
  // cannot be left for later.
  auto on_disk = stored();
  ASSERT_TRUE(on_disk);
  EXPECT_EQ(on_disk->snapshots, data->snapshots);
  EXPECT_EQ(*answer, app_data_to_json(*data));
}

// A two-step sign-in and a refused API key fail every attempt; the card says what the user has to change.
TEST_F(EngineTest, RefusalsOnlyNewCredentialsMendReachTheCardAsTheyAre) {
  testing::FakeNewApiStation newapi;
  testing::FakeSub2ApiStation sub2api;
  testing::FakeDeepSeek deepseek;
  services.deepseek = deepseek.origins;
  const NetworkProvider network(services::provider_context(services));
  // The two stations reach the refusal by different paths: n1 first has its old session rejected,
  // while u1 has no session and starts with the sign-in.
  newapi.require_two_step();
  sub2api.require_two_step();
  deepseek.api.route(
      "GET", "/user/balance",
      testing::FakeReply::json(R"({"error":{"message":"Authentication Fails, Your api key: ****abcd is invalid",)"
                               R"("type":"authentication_error","param":null,"code":"invalid_request_error"}})",
                               401));
  const std::string stale_session = newapi.session_cookie();
  newapi.expire_session(); // a refresh's 401 signs in again
  Station relogin = signed_in_station("n1", "newapi", newapi.origin(), "alice", "secret");
  relogin.cookie = stale_session;
  relogin.newApiUser = "7";
  Station key = make_station("d1");
  key.stationType = StationType::deepseek;
  key.authMode = AuthMode::manual;
  // In manual mode the cookie field carries the API key, so this station has no password to fall
  // back on.
  key.cookie = "sk-abcd";
  use_stations({relogin, signed_in_station("u1", "sub2api", sub2api.origin(), "alice@example.com", "secret"), key});

  // The call as a whole succeeds although every station fails; each failure is recorded in that
  // station's own snapshot.
  ASSERT_TRUE(refresh_all({services, network}, *state));

  auto data = state->app_data->lock();
  std::map<std::string, std::string> shown;
  for (const auto& s : data->snapshots) {
    EXPECT_EQ(s.status.text(), "failed") << s.stationId;
    shown[s.stationId] = s.errorMessage.value_or("");
  }
  const std::string two_step = "该账号已开启两步验证，无法用账号密码登录，请改用手动凭证";
  // The DeepSeek text expected here is not the message from the 401 body, so the upstream wording
  // must be replaced before it reaches the snapshot.
  EXPECT_EQ(shown, (std::map<std::string, std::string>{
                       {"n1", two_step},
                       {"u1", two_step},
                       {"d1", "DeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key"}}));
  EXPECT_EQ(data->stations[0].cookie, stale_session) << "a refused sign-in writes nothing back";
  // None of them is asked again: no retry nor another sign-in can mend them.
  EXPECT_EQ(newapi.server().requests_to("/api/user/login").size(), 1u);
  EXPECT_EQ(sub2api.server().requests_to("/api/v1/auth/login").size(), 1u);
  EXPECT_EQ(deepseek.api.requests_to("/user/balance").size(), 1u);
}

} // namespace
} // namespace quorvella::refresh
