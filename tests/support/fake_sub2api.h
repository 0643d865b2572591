#pragma once
// A Sub2API station on a loopback fake: password sign-in that hands out a bearer token, and the
// user, dashboard statistics, public settings and per-model usage requests, which answer 401 unless
// the token matches (the public settings answer anyone). Replies start out good; tests replace the
// payloads, expire the token, or script routes on server().
#include "support/fake_station.h"

#include <memory>
#include <string>

namespace quorvella::testing {

struct FakeSub2ApiAccount {
  std::string email = "alice@example.com";
  std::string password = "secret";
  std::string token = "tok-1";
};

class FakeSub2ApiStation {
public:
  explicit FakeSub2ApiStation(FakeSub2ApiAccount account = {});

  FakeStation& server() { return server_; }
  std::string origin() const { return server_.origin(); }

  // The "data" members of the replies (JSON texts).
  void set_login_data(std::string json); // replaces the whole sign-in payload
  void set_me_data(std::string json);
  void set_stats_data(std::string json);
  void set_settings_data(std::string json);
  void set_models_data(std::string json);
  // A new token: the old one is refused until the next sign-in.
  void expire_token();
  // The data calls refuse the token they hold with a 401 of this code and message, as the station's JWT middleware
  // or session binding does, until a sign-in hands out a new one.
  void refuse_token(std::string code, std::string message);
  // Sign-ins answer as for an account with TOTP on: a temporary token for the second step, no session.
  void require_two_step();
  std::string token() const;
  // Back to the state of construction: the first account and token, the default payloads and routes, no
  // recorded requests.
  void reset();

  static const char* const default_me_data;
  static const char* const default_stats_data;
  static const char* const default_settings_data;
  static const char* const default_models_data;

private:
  struct State;
  FakeStation server_;
  std::shared_ptr<State> state_;
  std::size_t default_routes_ = 0;
};

} // namespace quorvella::testing
