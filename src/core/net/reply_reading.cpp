/*
 * Turns one HTTP exchange into either the reply's text or a `StationFailure` with a ready message.
 * `read_checked_reply` runs the whole path: `read_reply` sends and rejects web pages, then
 * `check_status` passes 2xx replies and has `status_failure` classify the rest. Parsing is left to
 * the caller, who reports a failed parse through `parse_failure` or `login_parse_failure`.
 */
#include "core/net/reply_reading.h"

#include "core/json/value.h"
#include "core/net/body_text.h"
#include "core/net/preview_mask.h"
#include "core/net/status_phrase.h"
#include "core/text/fill.h"
#include "core/text/outside_words.h"
#include "core/text/unicode.h"

namespace quorvella::net {

// Counts code points, not bytes, so a multi-byte character is never split; 200 Chinese characters
// can take 600 bytes.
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
  // Masking comes before cutting, so the 200 characters are counted on the masked text: a token of
  // 500 characters takes up only the five of "***" with its quotes.
  return text::fill("解析登录响应失败: {}\n响应前200字符: {}", {error, body_preview(mask_token_values(body))});
}

// A missing member, one that is not a string, and one that is empty after bounding all give
// nullopt, so a returned text is never empty.
std::optional<std::string> message_words(const json::Value& reply) {
  const json::Value* member = reply.find("message");
  const std::string* words = member != nullptr ? member->if_string() : nullptr;
  if (words == nullptr)
    return std::nullopt;
  std::string bounded = text::outside_words(*words);
  if (bounded.empty())
    return std::nullopt;
  return bounded;
}

std::optional<std::string> json_message_words(std::string_view body) {
  const auto reply = json::parse_value(body);
  if (!reply)
    return std::nullopt;
  return message_words(*reply);
}

namespace {

bool is_data_status(int status) {
  return status >= 200 && status <= 299;
}

// A page is what a browser check, a sign-in proxy or a login page sends; a 401 or 403 page is one of theirs too,
// since the stations refuse a session in JSON. A body that begins as JSON is the station's, whatever a proxy
// labelled it.
bool is_web_page(const HttpReply& reply, std::string_view text) {
  const std::string_view body = text::trim(text);
  // Tested before the Content-Type, so JSON labelled text/html still passes as data.
  if (body.starts_with('{') || body.starts_with('['))
    return false;
  // An HTML page with another status, such as a proxy's 502, is no web page here; it goes on to
  // `check_status` and becomes a service error.
  const bool page_status = is_data_status(reply.status) || reply.status == 401 || reply.status == 403;
  return page_status && (media_type(reply.content_type) == "text/html" || body.starts_with('<'));
}

} // namespace

std::expected<ReplyText, StationFailure> read_reply(HttpClient& client, const HttpRequest& request) {
  auto reply = client.send(request);
  if (!reply)
    return std::unexpected(std::move(reply.error()));
  // Only the cookies and the Retry-After are moved out; `is_web_page` still needs the status and
  // Content-Type of `reply` afterwards.
  ReplyText out{reply->status, std::move(reply->set_cookies), reply->text(), std::move(reply->retry_after)};
  // Runs before any status check, so an HTML 401 fails as `web_page` and is not taken for an
  // expired session.
  if (is_web_page(*reply, out.text))
    return std::unexpected(
        failure_of(FailureKind::web_page, http_status_message(out.status, request.url, body_preview(out.text))));
  return out;
}

StationFailure status_failure(const ReplyText& reply, std::string_view url, ReplyRole role) {
  const std::string preview = body_preview(reply.text);
  std::string detail = role == ReplyRole::login ? login_status_message(reply.status, url, preview)
                                                : http_status_message(reply.status, url, preview);
  const int status = reply.status;
  // Starts as `unexpected_status`, and the branches below replace the kind only where the status
  // says more. A 404, a 401 at sign-in and a 403 without usable words keep it.
  StationFailure failure = failure_of(FailureKind::unexpected_status, std::move(detail));
  failure.status = static_cast<unsigned>(status);
  // A 500 or 502 drops its Retry-After, though it is a service error like 503.
  if (status == 429 || status == 503)
    failure.retry_after = reply.retry_after;
  if (status == 429) {
    failure.kind = FailureKind::rate_limited;
  } else if (status >= 500 && status <= 599) {
    failure.kind = FailureKind::service_error;
  } else if (status == 401 && role == ReplyRole::request) {
    failure.kind = FailureKind::session_expired;
  } else if (status == 403) {
    // Reads the full text, not `preview`: JSON cut at 200 characters would no longer parse and its
    // words would be lost.
    if (auto words = json_message_words(reply.text)) {
      failure.kind = FailureKind::request_refused;
      failure.words = *std::move(words);
    }
  }
  return failure;
}

std::expected<ReplyText, StationFailure> check_status(ReplyText reply, std::string_view url, ReplyRole role) {
  // A 3xx that reaches this point fails too, as `unexpected_status`.
  if (!is_data_status(reply.status))
    return std::unexpected(status_failure(reply, url, role));
  return reply;
}

std::expected<ReplyText, StationFailure> read_checked_reply(HttpClient& client, const HttpRequest& request,
                                                            ReplyRole role) {
  auto reply = read_reply(client, request);
  // Transport failures and web pages are handed on unchanged; only a reply that was read has its
  // status judged.
  if (!reply)
    return reply;
  // The failure quotes the address first requested, even when redirects led elsewhere.
  return check_status(*std::move(reply), request.url, role);
}

StationFailure parse_failure(std::string_view label, std::string_view error, std::string_view body) {
  return failure_of(FailureKind::unreadable_reply, parse_failure_message(label, error, body));
}

StationFailure login_parse_failure(std::string_view error, std::string_view body) {
  return failure_of(FailureKind::unreadable_reply, login_parse_failure_message(error, body));
}

} // namespace quorvella::net
