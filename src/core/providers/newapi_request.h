#pragma once
// The request conventions of NewAPI stations: the browser-like header set and `request_json`, which
// reads the "data" member of a reply envelope. The shared reply reading and its messages are in
// net/reply_reading.h, the status phrases in net/status_phrase.h.
#include "core/json/value.h"
#include "core/model/station.h"
#include "core/net/http_client.h"
#include "core/net/reply_reading.h"
#include "core/net/status_phrase.h"
#include "core/replies/newapi.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::providers {

// What a browser on the station's console sends; the NewAPI sign-in uses them too.
inline constexpr std::string_view browser_accept = "application/json, text/plain, */*";
inline constexpr std::string_view browser_accept_language = "zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6";
inline constexpr std::string_view browser_user_agent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/148.0.0.0 "
    "Safari/537.36 Edg/148.0.0.0";

// Adds the NewAPI header set for the station, after any headers the request has; new-api-user and
// cookie only when the station has them. Never fails: a value unfit for a header is refused when
// the request is sent.
net::HttpRequest newapi_request_headers(net::HttpRequest request, const Station& station);

// A reply whose "success" is false with a message: the station refused the call in those words. NewAPI's auth
// middleware answers a session it no longer holds, or a user id that is not the session's, with a 401 (read as the
// session's end by its status, whatever its words), and a banned user, too low a role or a refused access token
// with a 200 whose "success" is false: a refusal no sign-in mends.
std::optional<net::StationFailure> newapi_refusal(std::string_view body, std::string_view url);

// GET with the NewAPI header set, the reply read and judged (the station's refusal in its words first), its body
// read by `reader` (one of the NewAPI envelope readers); the envelope's "data", or the parse failure labelled with
// the address.
template <class Data>
std::expected<Data, net::StationFailure>
request_newapi_data(net::HttpClient& client, std::string_view url, const Station& station,
                    std::expected<NewApiEnvelope<Data>, std::string> (*reader)(std::string_view)) {
  const net::HttpRequest request =
      newapi_request_headers({net::Method::get, std::string(url), {}, std::nullopt}, station);
  auto reply = net::read_checked_reply(client, request);
  if (!reply)
    return std::unexpected(std::move(reply.error()));
  if (auto refused = newapi_refusal(reply->text, url))
    return std::unexpected(*std::move(refused));
  auto envelope = reader(reply->text);
  if (!envelope)
    return std::unexpected(net::parse_failure(url, envelope.error(), reply->text));
  return std::move(envelope->data);
}

// The "data" member of the reply as any JSON value (null included).
std::expected<json::Value, net::StationFailure> request_json(net::HttpClient& client, std::string_view url,
                                                             const Station& station);

} // namespace quorvella::providers
