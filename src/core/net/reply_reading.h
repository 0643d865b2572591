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

enum class ReplyRole { request, login };

struct ReplyText {
  int status = 0;
  std::vector<std::string> set_cookies;
  std::string text;
};

// Sends the request and reads the whole body as text; a status outside 200..299 fails with the
// status message of the role, quoting `request.url` as the provider built it.
std::expected<ReplyText, std::string> read_checked_reply(HttpClient& client, const HttpRequest& request,
                                                         ReplyRole role = ReplyRole::request);

} // namespace quorvella::net
