#pragma once
// A NewAPI station on a loopback fake: password sign-in that hands out a session cookie, and the
// user, status and usage requests, which answer 401 unless the session and user id match. Like the
// real servers it refuses a usage span over 30 days. Replies start out good; tests replace the
// payloads, expire the session, or script routes on server().
#include "support/fake_station.h"

#include <memory>
#include <string>

namespace quorvella::testing {

struct FakeNewApiAccount {
  std::string username = "alice";
  std::string password = "secret";
  std::string user_id = "7";
  std::string session = "s3ss10n"; // the cookie value; the cookie is "session=" + this
};

class FakeNewApiStation {
public:
  explicit FakeNewApiStation(FakeNewApiAccount account = {});

  FakeStation& server() { return server_; }
  std::string origin() const { return server_.origin(); }

  // The "data" members of the three fetch replies (JSON texts).
  void set_user_data(std::string json);
  void set_status_data(std::string json);
  void set_usage_data(std::string json);
  // A new session value: the old cookie is refused until the next sign-in.
  void expire_session();
  // Sign-ins answer as for an account with two-step sign-in on: the code is asked for, no session handed out.
  void require_two_step();
  std::string session_cookie() const; // "session=<current value>"
  // Back to the state of construction: the first account and session, the default payloads and routes, no
  // recorded requests.
  void reset();

  static const char* const default_user_data;
  static const char* const default_status_data;
  static const char* const default_usage_data;

private:
  struct State;
  void install();
  FakeStation server_;
  std::shared_ptr<State> state_;
  std::size_t default_routes_ = 0;
};

} // namespace quorvella::testing
