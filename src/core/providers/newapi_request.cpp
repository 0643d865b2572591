/*
 * Builds the headers a NewAPI station is called with and recognises the replies in which it
 * refuses. The header step works on a request that already holds its method and address. The
 * verdict step runs on the body of a reply that passed the status check, before an envelope reader
 * sees it, so the station's own words win over a parse message. The untyped fetch is the shared
 * template with a reader that keeps "data" as a JSON value.
 */
#include "core/providers/newapi_request.h"

#include "core/input/cleaners.h"
#include "core/text/unicode.h"
#include "core/url/station_address.h"

namespace quorvella::providers {

net::HttpRequest newapi_request_headers(net::HttpRequest request, const Station& station) {
  const std::string origin = url::station_origin(station.baseUrl);
  auto& h = request.headers;
  h.push_back({"accept", std::string(browser_accept)});
  h.push_back({"accept-language", std::string(browser_accept_language)});
  h.push_back({"cache-control", "no-store"});
  h.push_back({"pragma", "no-cache"});
  h.push_back({"origin", origin});
  h.push_back({"referer", origin + "/console"});
  h.push_back({"priority", "u=1, i"});
  h.push_back({"sec-ch-ua", R"("Chromium";v="148", "Microsoft Edge";v="148", "Not/A)Brand";v="99")"});
  h.push_back({"sec-ch-ua-mobile", "?0"});
  h.push_back({"sec-ch-ua-platform", R"("macOS")"});
  h.push_back({"sec-fetch-dest", "empty"});
  h.push_back({"sec-fetch-mode", "cors"});
  h.push_back({"sec-fetch-site", "same-origin"});
  h.push_back({"user-agent", std::string(browser_user_agent)});
  const std::string_view user = text::trim(station.newApiUser);
  // The id and the cookie are tested after cleaning, so a stored text that cleans down to nothing
  // sends no header instead of an empty one.
  if (!user.empty())
    h.push_back({"new-api-user", std::string(user), true});
  std::string cookie = input::normalize_cookie_input(station.cookie);
  if (!cookie.empty())
    h.push_back({"cookie", std::move(cookie), true});
  return request;
}

std::optional<net::StationFailure> newapi_refusal(std::string_view body, std::string_view url) {
  const auto verdict = deserialize_newapi_verdict(body);
  // A body that can't be read as a verdict, a success and a refusal without words all give
  // nothing, and the caller goes on to its envelope reader.
  if (!verdict || verdict->success || text::is_blank(verdict->message))
    return std::nullopt;
  return net::refusal_of(net::FailureKind::request_refused, verdict->message,
                         net::http_status_message(200, url, net::body_preview(body)));
}

std::expected<json::Value, net::StationFailure> request_json(net::HttpClient& client, std::string_view url,
                                                             const Station& station) {
  return request_newapi_data(client, url, station, deserialize_newapi_value_reply);
}

} // namespace quorvella::providers
