#pragma once
// The HTTP client every station operation builds for itself and drops at its end. Built on libcurl,
// with our own redirect loop so credentials and bodies never leave the origin they were meant for.
#include "core/net/station_failure.h"
#include "core/time/clock.h"

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvella::net {

enum class Method { get, post };

// Sent in the order given; a name given twice is sent twice. A sensitive header is also dropped
// when a redirect leaves the request's origin.
struct Header {
  std::string name;
  std::string value;
  bool sensitive = false;
};

struct HttpRequest {
  Method method = Method::get;
  std::string url;
  std::vector<Header> headers;
  std::optional<std::string> body;
};

struct HttpReply {
  int status = 0;
  std::vector<std::string> set_cookies; // of the final reply, in order, raw bytes
  std::string content_type;
  std::string retry_after; // the first Retry-After value, cut to a header's length
  std::string body;        // raw bytes, decoded from the Content-Encoding (gzip, deflate, br)
  // The body as UTF-8 text (charset of the Content-Type, U+FFFD for what does not decode).
  std::string text() const;
};

struct HttpClientOptions {
  // From sending to the end of the body, across every redirect of one request.
  std::chrono::milliseconds total_timeout{20'000};
  // What tells that time; it must outlive the client.
  const time::Clock* clock = &time::monotonic_clock();
  // A cookie store that lives as long as the client (one operation).
  bool cookie_store = false;
  // A permanent redirect to another origin fails as `moved` instead of being followed: a station's address.
  bool stops_where_moved = true;
  // A PEM file of further trusted roots, added to the system's; set by tests only.
  std::string extra_ca_file;
};

// Of the body as decoded, not as it came over the wire.
inline constexpr std::size_t max_body_bytes = 16u << 20;
inline constexpr std::size_t max_retry_after_bytes = 64;
inline constexpr int max_redirects = 10;

class HttpClient {
public:
  static std::expected<HttpClient, StationFailure> build(const HttpClientOptions& options);

  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  ~HttpClient();

  // Sends the request, follows redirects and reads the whole body; a reply of any status is a success here. A
  // permanent redirect to another origin (when the options say so) is not followed: the station moved, and the
  // request fails as `moved` with that origin. Other failures carry the client's failure text as their detail.
  std::expected<HttpReply, StationFailure> send(const HttpRequest& request);

private:
  struct Impl;
  explicit HttpClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

std::expected<HttpClient, StationFailure> build_http_client(const HttpClientOptions& options = {});

} // namespace quorvella::net
