/*
 * Works out what a redirect reply does to the request that got it, without sending anything. A
 * Location is checked as UTF-8, resolved against the current address, then limited to http and
 * https. `moved_origin` tells whether a permanent redirect leaves the origin, and `next_hop`
 * builds the request to send next from a copy of the current one.
 */
#include "core/net/redirect.h"

#include "core/text/unicode.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvella::net {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The names count even when the caller left `sensitive` unset.
bool carries_credentials(const Header& h) {
  constexpr std::array names = {std::string_view("authorization"), std::string_view("cookie"),
                                std::string_view("new-api-user"), std::string_view("proxy-authorization")};
  return h.sensitive || std::ranges::any_of(names, [&](std::string_view n) { return equals_ignoring_case(h.name, n); });
}

bool describes_body(const Header& h) {
  return equals_ignoring_case(h.name, "content-type") || equals_ignoring_case(h.name, "content-length");
}

} // namespace

bool is_followed_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// An unusable Location gives nullopt here, the same as no move; `next_hop` is what puts such a
// failure into words.
std::optional<std::string> moved_origin(const url::Url& current, int status, std::string_view location) {
  if ((status != 301 && status != 308) || !text::is_valid_utf8(location))
    return std::nullopt;
  auto target = url::parse(location, &current);
  if (!target || !is_http_scheme(*target) || url::same_origin(current, *target))
    return std::nullopt;
  return target->origin();
}

bool is_http_scheme(const url::Url& u) {
  return u.scheme == "http" || u.scheme == "https";
}

std::expected<Hop, std::string> next_hop(const Hop& current, int status, std::string_view location) {
  if (!text::is_valid_utf8(location))
    return std::unexpected("redirect location is not valid text");
  auto target = url::parse(location, &current.url);
  if (!target)
    return std::unexpected("redirect location is not a valid URL");
  if (!is_http_scheme(*target))
    return std::unexpected("redirect location has an unsupported scheme");

  Hop next;
  next.url = *std::move(target);
  next.method = current.method;
  next.body = current.body;
  next.headers = current.headers;
  // The method decides, not the body: a POST answered with 302 becomes a GET and loses its body
  // and the headers describing it, while 307 and 308 repeat the request as it was.
  if (status != 307 && status != 308 && current.method != Method::get) {
    next.method = Method::get;
    next.body.reset();
    std::erase_if(next.headers, describes_body);
  }
  // Must follow the rewrite above: a POST sent to another origin by 303 has no body left and goes
  // on, but by 307 it still has one and is refused. Dropped headers are gone from the returned
  // hop, so a hop built from it lacks them even if it leads back.
  if (!url::same_origin(current.url, next.url)) {
    if (next.body)
      return std::unexpected("redirect with a request body to another origin refused");
    std::erase_if(next.headers, carries_credentials);
  }
  return next;
}

} // namespace quorvella::net
