#pragma once
// A loopback HTTP/1.1 server that plays a station: each test scripts its routes (status, body,
// headers, Set-Cookie, delays, dropped connections, redirects to another fake) and reads back the
// raw requests it received, headers in the order they came. Optionally speaks TLS. Request bodies
// are read by their Content-Length (libcurl always sends one); replies carry one unless scripted.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvella::testing {

struct RecordedRequest {
  std::string request_line; // "GET /api/status HTTP/1.1"
  std::string method;
  std::string target; // path and query as sent
  std::string path;   // target before "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (compared without letter case).
  std::optional<std::string> header(std::string_view name) const;
  bool has_header(std::string_view name) const { return header(name).has_value(); }
};

struct FakeReply {
  enum class Drop { none, before_reply, mid_body };

  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::chrono::milliseconds delay_before_headers{0};
  std::chrono::milliseconds delay_mid_headers{0}; // after the status line
  std::chrono::milliseconds delay_mid_body{0};    // after the headers and the first half of the body
  Drop drop = Drop::none;
  std::function<void()> on_body_pause; // runs once the headers and the first half of the body are out

  static FakeReply json(std::string body, int status = 200);
  static FakeReply text(int status, std::string body, std::string content_type = "text/plain; charset=utf-8");
  static FakeReply redirect(int status, std::string location);
  FakeReply&& header(std::string name, std::string value) &&;
  FakeReply&& set_cookie(std::string value) &&;
  FakeReply&& delay_headers(std::chrono::milliseconds d) &&;
  FakeReply&& delay_after_status_line(std::chrono::milliseconds d) &&;
  FakeReply&& delay_body(std::chrono::milliseconds d) &&;
  FakeReply&& when_body_pauses(std::function<void()> f) &&;
  FakeReply&& dropped(Drop where) &&;
};

using FakeHandler = std::function<FakeReply(const RecordedRequest&)>;

struct FakeTls {
  std::string cert_pem;
  std::string key_pem;
};

class FakeStation {
public:
  FakeStation();                     // plain HTTP on 127.0.0.1, a free port
  explicit FakeStation(FakeTls tls); // HTTPS on 127.0.0.1
  // Plain HTTP on 127.0.0.1 at a fixed port, for the sites a program variant was linked with; throws when the
  // port is taken.
  explicit FakeStation(std::uint16_t port);
  ~FakeStation();
  FakeStation(const FakeStation&) = delete;
  FakeStation& operator=(const FakeStation&) = delete;

  // The route added last wins, so a test can override a default. Unrouted requests get 404. A method or path of
  // "*" matches any: what stands in front of a station (a browser check, a sign-in proxy) answers everything.
  void route(std::string method, std::string path, FakeReply reply);
  void route(std::string method, std::string path, FakeHandler handler);
  // Successive replies to successive requests; the last one repeats.
  void route_sequence(std::string method, std::string path, std::vector<FakeReply> replies);

  std::uint16_t port() const;
  std::string origin() const; // "http://127.0.0.1:<port>" (https for TLS)
  std::string url(std::string_view path_and_query) const { return origin() + std::string(path_and_query); }

  // How many routes there are, and dropping those added after the first `count` (back to a fake's defaults).
  std::size_t route_count() const;
  void drop_routes_from(std::size_t count);

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests_to(std::string_view path) const;
  void clear_requests();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Loopback tests must never go through a proxy of the machine; every FakeStation calls this.
void clear_proxy_variables();

// An address on which nothing listens (a port just bound and released).
std::string refused_origin();

} // namespace quorvella::testing
