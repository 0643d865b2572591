#pragma once
// How every station request reads its reply: send, note the status, read the whole body as text,
// judge the status, and only then parse. Each failure becomes one message of a fixed form.
#include "core/json/value.h"
#include "core/net/http_client.h"
#include "core/net/station_failure.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::net {

// The first 200 characters (code points) of a text; a shorter text whole.
std::string body_preview(std::string_view text);

// "HTTP {} {}\n{}": status with its standard phrase, the address as the provider built it, the body (a failure's
// detail quotes its preview).
std::string http_status_message(int status, std::string_view url, std::string_view body);
// "登录失败 HTTP {} {}\n{}", the same for sign-ins.
std::string login_status_message(int status, std::string_view url, std::string_view body);
// "解析 {} 失败: {}\n响应前200字符: {}": label (the request address), reader error, preview.
std::string parse_failure_message(std::string_view label, std::string_view error, std::string_view body);
// "解析登录响应失败: {}\n响应前200字符: {}": reader error, preview with token values masked.
std::string login_parse_failure_message(std::string_view error, std::string_view body);

// A web page where the station's data was expected: a browser check or a sign-in proxy stands in front of the
// station, and only a browser gets past it. Neither a retry nor a sign-in does.
inline constexpr std::string_view web_page_reply =
    "站点返回了网页而非数据（可能开启了人机验证或登录代理），请在浏览器中打开站点确认";

enum class ReplyRole { request, login };

struct ReplyText {
  int status = 0;
  std::vector<std::string> set_cookies;
  std::string text;
  std::string retry_after;
};

// The "message" member of a JSON object, bounded by `text::outside_words`, when it shows anything.
std::optional<std::string> message_words(const json::Value& reply);
// The same of a body, when it reads as JSON.
std::optional<std::string> json_message_words(std::string_view body);

// Sends the request and reads the whole body as text. A web page (an HTML Content-Type, or a body that begins with
// "<") that came with a status of 200..299, 401 or 403 fails as `web_page`; a body that begins with "{" or "[" is
// data whatever its Content-Type. Any other status is left to the caller.
std::expected<ReplyText, StationFailure> read_reply(HttpClient& client, const HttpRequest& request);

// What a status outside 200..299 means: 429 rate limited and 5xx a service error (with the Retry-After of a 429 or
// 503); 401 an expired session (at a sign-in, just its status); 403 with a JSON "message" a refusal in those words,
// never an expired session; any other status as it is. The detail is the role's status message quoting `url`.
StationFailure status_failure(const ReplyText& reply, std::string_view url, ReplyRole role = ReplyRole::request);

// A status outside 200..299 fails as `status_failure` says.
std::expected<ReplyText, StationFailure> check_status(ReplyText reply, std::string_view url,
                                                      ReplyRole role = ReplyRole::request);

// `read_reply`, then `check_status`.
std::expected<ReplyText, StationFailure> read_checked_reply(HttpClient& client, const HttpRequest& request,
                                                            ReplyRole role = ReplyRole::request);

// An unreadable reply, with `parse_failure_message` (or, for a sign-in, `login_parse_failure_message`) as detail.
StationFailure parse_failure(std::string_view label, std::string_view error, std::string_view body);
StationFailure login_parse_failure(std::string_view error, std::string_view body);

} // namespace quorvella::net
