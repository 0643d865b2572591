/*
 * Makes the short sentence a user reads about a failure. `failure_message` chooses by kind and
 * puts in the station's words, an address or the end of a pause where the kind has one.
 * `status_sentence` maps an HTTP status to fixed wording. `user_error_message` handles free text:
 * it keeps a short line as it is and otherwise sorts the text by the first known phrase or status
 * found in it, so the order of its tests decides the answer.
 */
#include "core/net/failure_message.h"

#include "core/net/reply_reading.h"
#include "core/text/fill.h"
#include "core/text/lower.h"
#include "core/text/outside_words.h"
#include "core/text/unicode.h"
#include "core/time/local_time.h"

#include <charconv>
#include <optional>

namespace quorvella::net {
namespace {

// Both limits count code points, not bytes: a Chinese character takes three bytes in UTF-8 but
// counts once.
constexpr std::size_t kShortLine = 28;
constexpr std::size_t kLongLine = 40;

// The comparison is exact, so callers pass lowered text and lower-case words.
bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto w : words)
    if (text.find(w) != std::string_view::npos)
      return true;
  return false;
}

// A text without a line break is one line. The carriage return of a CRLF ending is dropped too.
std::string_view first_line(std::string_view t) {
  auto line = t.substr(0, t.find('\n'));
  if (line.ends_with('\r'))
    line.remove_suffix(1);
  return text::trim(line);
}

// The status number after the first "HTTP ": the next whitespace-delimited token, read as "+"? digits up to 65535.
std::optional<unsigned> http_status(std::string_view t) {
  const auto at = t.find("HTTP ");
  if (at == std::string_view::npos)
    return std::nullopt;
  const std::string_view rest = t.substr(at + 5);
  // `begin` starts at the end, so a rest made of blanks alone gives an empty token and no status.
  std::size_t pos = 0, begin = rest.size();
  while (pos < rest.size()) {
    // `next` runs ahead while `pos` stays on the first byte of the code point just read, which is
    // where the token has to begin.
    std::size_t next = pos;
    if (!text::is_white_space(text::next_code_point(rest, next))) {
      begin = pos;
      break;
    }
    pos = next;
  }
  std::size_t end = begin;
  while (end < rest.size()) {
    std::size_t next = end;
    if (text::is_white_space(text::next_code_point(rest, next)))
      break;
    end = next;
  }
  std::string_view token = rest.substr(begin, end - begin);
  // std::from_chars does not accept a leading plus sign, so it is taken off here; a plus on its
  // own then counts as empty.
  if (token.starts_with('+'))
    token.remove_prefix(1);
  if (token.empty())
    return std::nullopt;
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The whole token must be a number: "HTTP 502 Bad Gateway" gives 502, while in "HTTP 502: bad"
  // the token is "502:" and its colon is left over, so there is no status.
  if (ec != std::errc() || ptr != token.data() + token.size() || value > 65535)
    return std::nullopt;
  return value;
}

} // namespace

std::string status_sentence(unsigned status) {
  if (status == 400)
    return "站点配置有误，请检查后重试";
  if (status == 401 || status == 403)
    return "登录状态已失效，请重新登录";
  if (status == 404)
    return "站点接口不存在，请检查地址";
  if (status == 408)
    return "站点响应超时，请稍后重试";
  if (status == 429)
    return "请求过于频繁，请稍后重试";
  if (status >= 500 && status <= 599)
    return "站点服务异常，请稍后重试";
  // Whatever has no wording of its own ends here, for example 302 or 418.
  return "获取站点信息失败，请稍后重试";
}

std::string user_error_message(std::string_view message) {
  // Counting code points needs valid UTF-8; replies are decoded leniently, so mend any stray byte first.
  const std::string valid = text::to_valid_utf8(message);
  // `t` and `line` are views into `valid`, which therefore has to stay alive and unchanged until
  // the end.
  const std::string_view t = text::trim(valid);
  const std::string_view line = first_line(t);
  // A short single line is returned before the phrase tests: "timeout", with 7 code points, stays
  // "timeout". An empty message comes back empty.
  if (t.find('\n') == std::string_view::npos && text::code_point_count(line) <= kShortLine)
    return std::string(line);
  const std::string lower = text::to_lower(t);
  // Comes before the status test, so a long text with both "invalid token" and "HTTP 500 " asks
  // for a new sign-in.
  if (contains_any(lower, {"请重新登录", "请登录", "invalid token", "authorization failed"}))
    return "登录状态已失效，请重新登录";
  // Searches `t`, not `lower`, because the marker "HTTP " is in capitals.
  if (auto status = http_status(t))
    return status_sentence(*status);
  // Comes before the certificate test, so a long message about a TLS handshake that "timed out" is
  // reported as a time-out.
  if (contains_any(lower, {"timed out", "timeout", "deadline has elapsed"}))
    return "站点响应超时，请稍后重试";
  if (contains_any(lower, {"failed to lookup address information", "name or service not known",
                           "nodename nor servname provided", "dns"}))
    return "域名解析失败，请检查站点地址";
  if (contains_any(lower, {"connection refused", "connection reset", "connection closed", "error trying to connect",
                           "tcp connect error"}))
    return "连接站点失败，请检查地址或网络";
  if (contains_any(lower, {"certificate", "tls", "ssl"}))
    return "站点证书异常，请检查 HTTPS 配置";
  if (contains_any(lower, {"解析 ", "expected"}))
    return "站点返回异常，请稍后重试";
  // Only the first line is measured and shown: one of 35 code points is returned, one of 41 gives
  // way to the general sentence.
  if (text::code_point_count(line) > kLongLine)
    return "获取站点信息失败，请稍后重试";
  return std::string(line);
}

std::string failure_message(const StationFailure& f) {
  // Dereferences `held_until`, so it may be called only after a test that a hold is set, as both
  // uses below do.
  const auto held = [&f](std::string_view what) {
    return std::string(what) + "，自动刷新暂停至 " + time::local_hour_minute(*f.held_until, f.held_until_utc_offset);
  };
  switch (f.kind) {
  case FailureKind::sign_in_refused:
    return "登录被站点拒绝：" + text::isolated(f.words.empty() ? std::string("登录失败") : f.words) +
           "。请检查账号密码，或改用手动凭证";
  case FailureKind::request_refused:
    return "站点拒绝了请求：" + text::isolated(f.words);
  case FailureKind::session_expired:
    return status_sentence(401);
  case FailureKind::session_refused_after_sign_in:
    return "登录成功，但站点随即拒绝了会话，请稍后重试或改用手动凭证";
  case FailureKind::two_step_sign_in:
    return "该账号已开启两步验证，无法用账号密码登录，请改用手动凭证";
  case FailureKind::deepseek_api_key_refused:
    return "DeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key";
  case FailureKind::deepseek_chat_token_refused:
    return text::fill("DeepSeek 登录成功但平台鉴权失败：{} 的 token 不能直接用于 {}。\n"
                      "请使用 DeepSeek 平台账号登录（或改用 API Key 模式）。",
                      {f.words, f.origin});
  case FailureKind::web_page:
    return std::string(web_page_reply);
  case FailureKind::rate_limited:
    return f.held_until ? held("请求过于频繁") : status_sentence(429);
  case FailureKind::moved:
    return "站点地址已跳转到 " + text::isolated(f.origin) + "，请确认后更新站点地址";
  case FailureKind::service_error:
    return f.held_until ? held("站点服务异常") : status_sentence(f.status);
  case FailureKind::unexpected_status:
    return status_sentence(f.status);
  case FailureKind::timed_out:
    return "站点响应超时，请稍后重试";
  case FailureKind::name_lookup:
    return "域名解析失败，请检查站点地址";
  case FailureKind::connection:
    return "连接站点失败，请检查地址或网络";
  case FailureKind::certificate:
    return "站点证书异常，请检查 HTTPS 配置";
  case FailureKind::network:
    return "获取站点信息失败，请稍后重试";
  case FailureKind::unreadable_reply:
    return "站点返回异常，请稍后重试";
  case FailureKind::stated:
    return user_error_message(f.words);
  }
  // 0 matches no status in the table, so this gives the general sentence.
  return status_sentence(0);
}

} // namespace quorvella::net
