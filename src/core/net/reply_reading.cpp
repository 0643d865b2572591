#include "core/net/reply_reading.h"

#include "core/net/body_text.h"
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

bool is_login_status_message(std::string_view error, int status) {
  return error.starts_with(text::fill("登录失败 HTTP {} ", {status_text(status)}));
}

namespace {

// A page is what a browser check, a sign-in proxy or a login page sends; a 401 or 403 page is one of theirs too,
// since the stations refuse a session in JSON.
bool is_web_page(const HttpReply& reply, std::string_view text) {
  const bool data_status = (reply.status >= 200 && reply.status <= 299) || reply.status == 401 || reply.status == 403;
  return data_status && (media_type(reply.content_type) == "text/html" || text::trim(text).starts_with('<'));
}

} // namespace

std::expected<ReplyText, std::string> read_reply(HttpClient& client, const HttpRequest& request) {
  auto reply = client.send(request);
  if (!reply)
    return std::unexpected(std::move(reply.error()));
  ReplyText out{reply->status, std::move(reply->set_cookies), reply->text()};
  if (is_web_page(*reply, out.text))
    return std::unexpected(std::string(web_page_reply));
  return out;
}

std::expected<ReplyText, std::string> check_status(ReplyText reply, std::string_view url, ReplyRole role) {
  if (reply.status < 200 || reply.status > 299) {
    return std::unexpected(role == ReplyRole::login ? login_status_message(reply.status, url, reply.text)
                                                    : http_status_message(reply.status, url, reply.text));
  }
  return reply;
}

std::expected<ReplyText, std::string> read_checked_reply(HttpClient& client, const HttpRequest& request,
                                                         ReplyRole role) {
  auto reply = read_reply(client, request);
  if (!reply)
    return reply;
  return check_status(*std::move(reply), request.url, role);
}

} // namespace quorvella::net
