#pragma once
// How every station request reads its reply: send, note the status, read the whole body as text,
// judge the status, and only then parse. Each failure becomes one message of a fixed form.
#include "core/net/http_client.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::net {

// The first 200 characters (code points) of a text; a shorter text whole.
std::string body_preview(std::string_view text);

// "HTTP {} {}\n{}": status with its standard phrase, the address as the provider built it, whole body.
std::string http_status_message(int status, std::string_view url, std::string_view body);
// "登录失败 HTTP {} {}\n{}", the same for sign-ins.
std::string login_status_message(int status, std::string_view url, std::string_view body);
// "解析 {} 失败: {}\n响应前200字符: {}": label (the request address), reader error, preview.
std::string parse_failure_message(std::string_view label, std::string_view error, std::string_view body);
// "解析登录响应失败: {}\n响应前200字符: {}": reader error, preview with token values masked.
std::string login_parse_failure_message(std::string_view error, std::string_view body);

// A station's own refusal text when it says anything, else `fallback`; the text is kept untrimmed.
std::string refusal_message(std::string message, std::string_view fallback);

// A web page where the station's data was expected: a browser check or a sign-in proxy stands in front of the
// station, and only a browser gets past it. Neither a retry nor a sign-in does.
inline constexpr std::string_view web_page_reply =
    "站点返回了网页而非数据（可能开启了人机验证或登录代理），请在浏览器中打开站点确认";

enum class ReplyRole { request, login };

// Whether `error` is the status message of a sign-in answered with `status`.
bool is_login_status_message(std::string_view error, int status);

struct ReplyText {
  int status = 0;
  std::vector<std::string> set_cookies;
  std::string text;
};

// Sends the request and reads the whole body as text. A web page (an HTML Content-Type, or a body that begins with
// "<") that came with a status of 200..299, 401 or 403 fails with `web_page_reply`; any other status is left to the
// caller.
std::expected<ReplyText, std::string> read_reply(HttpClient& client, const HttpRequest& request);

// A status outside 200..299 fails with the status message of the role, quoting `url` as the provider built it.
std::expected<ReplyText, std::string> check_status(ReplyText reply, std::string_view url,
                                                   ReplyRole role = ReplyRole::request);

// `read_reply`, then `check_status`.
std::expected<ReplyText, std::string> read_checked_reply(HttpClient& client, const HttpRequest& request,
                                                         ReplyRole role = ReplyRole::request);

} // namespace quorvella::net
