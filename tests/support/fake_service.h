#pragma once
// The maker's service on a loopback fake: the program's version, reminder, read-report and station-detection
// endpoints and the pages' review endpoint, answering from a state that tests set. The pages call it from their
// own scheme, so every reply allows any origin and each endpoint answers the browser's preflight. Tests script
// other replies (statuses, raw bodies, delays, stalls, drops) with `script`, which keeps the origin allowance.
#include "core/cloud/service_context.h"
#include "core/system/platform.h"
#include "support/fake_station.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::testing {

class FakeService {
public:
  FakeService(); // on a free port
  explicit FakeService(std::uint16_t port);

  FakeStation& server() { return server_; }
  const FakeStation& server() const { return server_; }
  std::string origin() const { return server_.origin(); }
  // A context for the program's requests to this fake; each exchange is bounded by `timeout`.
  cloud::ServiceContext context(const system::Platform& platform,
                                std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  // The `data` member of the version reply (a JSON text). By default the running version is the latest and
  // the lowest supported one, so nothing is required.
  void set_version_data(std::string json);
  // The whole reply of the reminder endpoint (a JSON text). By default a disabled reminder.
  void set_reminder_reply(std::string json);
  // The `data` member answered to a detection whose posted "baseUrl" is exactly `base_url`; other addresses
  // get 404.
  void set_detection(std::string base_url, std::string data_json);
  // A scripted reply for one endpoint (or any path), the origin allowance added; the last one set wins.
  void script(std::string method, std::string path, FakeReply reply);
  void script_sequence(std::string method, std::string path, std::vector<FakeReply> replies);

  // The requests each endpoint received (preflights left out), in order.
  std::vector<RecordedRequest> requests_to(std::string_view path) const;
  // Back to the state of construction: default replies, no scripted routes, no recorded requests.
  void reset();

  static const char* const version_path;
  static const char* const reminder_path;
  static const char* const reminder_read_path;
  static const char* const detect_path;
  static const char* const review_path;

private:
  struct State;
  void install();
  FakeStation server_;
  std::shared_ptr<State> state_;
  std::size_t default_routes_ = 0;
};

// The reply with the headers a page's cross-origin call needs.
FakeReply allow_any_origin(FakeReply reply);

} // namespace quorvella::testing
