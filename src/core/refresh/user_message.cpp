/*
 * Boils a technical failure text down to one line for display and wraps it in a failed snapshot.
 * The text is mended and trimmed, then passed through an ordered chain of tests in which the first
 * match wins, so moving a test changes the answer for texts that match two. An HTTP status found
 * on the way is turned into words by the same function that callers can use directly.
 */
#include "core/refresh/user_message.h"

#include "core/providers/lasting_refusals.h"
#include "core/text/lower.h"
#include "core/text/unicode.h"

#include <array>
#include <charconv>
#include <optional>

namespace quorvella::refresh {
namespace {

// One-line texts up to 28 code points skip the rules; a first line of up to 40 is kept only when
// no rule matched.
constexpr std::size_t kShortLine = 28;
constexpr std::size_t kLongLine = 40;

// Case-sensitive, so with lowered text the words must be in lower case too.
bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto w : words)
    if (text.find(w) != std::string_view::npos)
      return true;
  return false;
}

std::string_view first_line(std::string_view t) {
  auto line = t.substr(0, t.find('\n'));
  if (line.ends_with('\r'))
    line.remove_suffix(1);
  return text::trim(line);
}

// The status number after the first "HTTP ": the next whitespace-delimited token, read as "+"? digits up to 65535.
std::optional<unsigned> http_status(std::string_view t) {
  // Only the first match counts: "HTTP 429 Too Many" gives 429, "HTTP 429: busy" gives nothing
  // because the token is "429:", and "HTTP/1.1 502" has no match at all.
  const auto at = t.find("HTTP ");
  if (at == std::string_view::npos)
    return std::nullopt;
  const std::string_view rest = t.substr(at + 5);
  std::size_t pos = 0, begin = rest.size();
  while (pos < rest.size()) {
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
  // `from_chars` takes no plus sign, so one is dropped here.
  if (token.starts_with('+'))
    token.remove_prefix(1);
  if (token.empty())
    return std::nullopt;
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The whole token must be digits; the pointer check rejects "50x", the error code an overflow.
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
  return "获取站点信息失败，请稍后重试";
}

std::string user_error_message(std::string_view message) {
  // Counting code points needs valid UTF-8; replies are decoded leniently, so mend any stray byte first.
  const std::string valid = text::to_valid_utf8(message);
  // `t` and `line` are views into `valid`, so the results below are copied into new strings.
  const std::string_view t = text::trim(valid);
  const std::string_view line = first_line(t);
  // An empty message returns empty here. The fixed sentences are all shorter than the limit, so
  // passing one in again leaves it unchanged.
  if (t.find('\n') == std::string_view::npos && text::code_point_count(line) <= kShortLine)
    return std::string(line);
  // The last attempt's error ends the message; a refusal that no retry mends is the one thing to say.
  if (const std::string_view refusal = providers::lasting_refusal_in(t); !refusal.empty())
    return std::string(refusal);
  const std::string lower = text::to_lower(t);
  // Comes before the status, so "HTTP 500" with "invalid token" in its text asks for a new
  // sign-in.
  if (contains_any(lower, {"请重新登录", "请登录", "invalid token", "authorization failed"}))
    return "登录状态已失效，请重新登录";
  // Any readable status ends the search: a 302 gives the general sentence even if the text also
  // mentions a timeout.
  if (auto status = http_status(t))
    return status_sentence(*status);
  // Comes before the connection words: "error trying to connect: operation timed out" is reported
  // as a timeout.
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
  if (text::code_point_count(line) > kLongLine)
    return "获取站点信息失败，请稍后重试";
  // Further lines are dropped: a 10-character first line followed by details returns just those 10
  // characters.
  return std::string(line);
}

BalanceSnapshot build_failure_snapshot(const Station& station, std::string_view message, const time::Clock& clock) {
  // Figures not set below keep the defaults of `BalanceSnapshot`.
  BalanceSnapshot s;
  s.stationId = station.id;
  s.stationName = station.name;
  s.quotaPerUnit = 500000.0;
  s.currency = "USD";
  s.fetchedAt = time::unix_now_secs(clock);
  s.status = SnapshotStatus::failed;
  s.errorMessage = user_error_message(message);
  return s;
}

} // namespace quorvella::refresh
