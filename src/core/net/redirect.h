#pragma once
// How one redirect reply turns the request that got it into the next one.
#include "core/net/http_client.h"
#include "core/url/url.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::net {

// One request of the redirect loop, its address already parsed.
struct Hop {
  Method method = Method::get;
  url::Url url;
  std::vector<Header> headers;
  std::optional<std::string> body;
};

bool is_followed_redirect(int status);

// The next hop for a redirect `status` whose Location is `location`, or why it is not followed.
// 301/302/303 turn a request with a body into a GET without one; credentials never go to another
// origin, and a hop that would carry a body there is refused.
std::expected<Hop, std::string> next_hop(const Hop& current, int status, std::string_view location);

// The origin a permanent redirect (301, 308) moves the request to, when that is another origin: the station
// moved, and neither its credentials nor its password would go along.
std::optional<std::string> moved_origin(const url::Url& current, int status, std::string_view location);

// Only these schemes ever reach libcurl.
bool is_http_scheme(const url::Url& u);

} // namespace quorvella::net
