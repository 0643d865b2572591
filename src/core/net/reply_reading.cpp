#include "core/net/reply_reading.h"

#include "core/net/preview_mask.h"
#include "core/net/status_phrase.h"
#include "core/text/fill.h"
#include "core/text/unicode.h"

namespace quorvella::net {

std::string body_preview(std::string_view text) {
  return std::string(text::first_code_points(text, 200));
}

std::string http_status_message(int status, std::string_view url, std::string_view body) {
  return text::fill("HTTP {} {}\n{}", {status_text(status), url, body});
}

std::string login_status_message(int status, std::string_view url, std::string_view body) {
  return text::fill("登录失败 HTTP {} {}\n{}", {status_text(status), url, body});
}

std::string parse_failure_message(std::string_view label, std::string_view error, std::string_view body) {
  return text::fill("解析 {} 失败: {}\n响应前200字符: {}", {label, error, body_preview(body)});
}

std::string login_parse_failure_message(std::string_view error, std::string_view body) {
  return text::fill("解析登录响应失败: {}\n响应前200字符: {}", {error, body_preview(mask_token_values(body))});
}

std::string refusal_message(std::string message, std::string_view fallback) {
  return text::is_blank(message) ? std::string(fallback) : std::move(message);
}

std::expected<ReplyText, std::string> read_checked_reply(HttpClient& client, const HttpRequest& request,
                                                         ReplyRole role) {
  auto reply = client.send(request);
  if (!reply)
    return std::unexpected(std::move(reply.error()));
  ReplyText out{reply->status, std::move(reply->set_cookies), reply->text()};
  if (out.status < 200 || out.status > 299) {
    return std::unexpected(role == ReplyRole::login ? login_status_message(out.status, request.url, out.text)
                                                    : http_status_message(out.status, request.url, out.text));
  }
  return out;
}

} // namespace quorvella::net
