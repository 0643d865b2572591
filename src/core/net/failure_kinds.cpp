/*
 * Keeps one table that ties each failure kind to its handling and its sentence. `failure_row`
 * finds the row of a kind; its flags tell how to go on, and its function makes the text from the
 * failure passed to it. Only `session_expired` allows a fresh sign-in, and only `rate_limited` and
 * `service_error` let a Retry-After hold the station. Of those two, the first also ends the
 * attempts while the second lets them go on. Wording for HTTP statuses comes from
 * `status_sentence`.
 */
#include "core/net/failure_kinds.h"

#include "core/json/named.h"
#include "core/net/failure_message.h"
#include "core/net/reply_reading.h"
#include "core/text/fill.h"
#include "core/text/outside_words.h"
#include "core/time/local_time.h"

#include <array>

namespace quorvella::net {
namespace {

// The two DeepSeek hosts come from the build's settings; held to this many code points each, the notice stays
// within `text::outside_message_limit` whatever they are.
constexpr std::size_t kHostLimit = 80;

// `what` on its own, or until when the automatic refresh is held when the station asked for a pause.
std::string held_or(const StationFailure& f, std::string_view what, std::string sentence) {
  // Without a hold the ready-made sentence is returned unchanged. With one, `what` takes its
  // place: "请求过于频繁" held until 14:05 becomes "请求过于频繁，自动刷新暂停至 14:05". The dereference below relies
  // on this test.
  if (!f.held_until)
    return sentence;
  return std::string(what) + "，自动刷新暂停至 " + time::local_hour_minute(*f.held_until, f.held_until_utc_offset);
}

// The kind; whether its failure ends the attempts; whether one fresh sign-in may answer it; whether the station's
// Retry-After holds it; its sentence.
constexpr std::array<FailureRow, static_cast<std::size_t>(FailureKind::count)> kRows{{
    {FailureKind::sign_in_refused, Attempts::end, SignIn::none, RetryAfter::ignored,
     [](const StationFailure& f) {
       // With no words from the station, the quoting sentence below would have a gap after its
       // colon, so a complete sentence is used instead. The lambdas in this table capture nothing;
       // that lets them convert to the plain function pointer in `FailureRow`, and a capture would
       // not compile.
       if (f.words.empty())
         return std::string("登录被站点拒绝，请检查账号密码，或改用手动凭证");
       // `isolated` wraps the station's words, so that right-to-left text in them cannot reorder
       // the advice that follows. The words "密码错误" give "登录被站点拒绝：密码错误。请检查账号密码，或改用手动凭证", with the
       // invisible marks around the quoted part.
       return "登录被站点拒绝：" + text::isolated(f.words) + "。请检查账号密码，或改用手动凭证";
     }},
    {FailureKind::request_refused, Attempts::end, SignIn::none, RetryAfter::ignored,
     [](const StationFailure& f) {
       // The same guard against empty words as in the sign-in row.
       if (f.words.empty())
         return std::string("站点拒绝了请求");
       // The quoted words end this sentence; no advice follows them.
       return "站点拒绝了请求：" + text::isolated(f.words);
     }},
    {FailureKind::session_expired, Attempts::go_on, SignIn::fresh, RetryAfter::ignored,
     [](const StationFailure&) { return status_sentence(401); }},
    {FailureKind::session_refused_after_sign_in, Attempts::end, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("登录成功，但站点随即拒绝了会话，请稍后重试或改用手动凭证"); }},
    {FailureKind::two_step_sign_in, Attempts::end, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("该账号已开启两步验证，无法用账号密码登录，请改用手动凭证"); }},
    {FailureKind::deepseek_api_key_refused, Attempts::end, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) {
       // Fixed text: nothing from the failure enters it, which is why the parameter has no name.
       // The other rows with an unnamed parameter work the same way.
       return std::string("DeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key");
     }},
    {FailureKind::deepseek_chat_token_refused, Attempts::end, SignIn::none, RetryAfter::ignored,
     [](const StationFailure& f) {
       // The placeholders are filled in order: the chat host first, then the platform host. Each
       // host is shortened before it is isolated; done the other way round, shortening could cut
       // off the closing mark and let the isolation run on into the rest of the sentence.
       return text::fill("DeepSeek 登录成功但平台鉴权失败：{} 的 token 不能直接用于 {}。\n"
                         "请使用 DeepSeek 平台账号登录（或改用 API Key 模式）。",
                         {text::isolated(text::outside_words(f.deepseek_chat_host, kHostLimit)),
                          text::isolated(text::outside_words(f.deepseek_platform_host, kHostLimit))});
     }},
    {FailureKind::web_page, Attempts::end, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string(web_page_reply); }},
    {FailureKind::rate_limited, Attempts::end, SignIn::none, RetryAfter::holds,
     [](const StationFailure& f) { return held_or(f, "请求过于频繁", status_sentence(429)); }},
    {FailureKind::moved, Attempts::end, SignIn::none, RetryAfter::ignored,
     [](const StationFailure& f) { return "站点地址已跳转到 " + text::isolated(f.origin) + "，请确认后更新站点地址"; }},
    {FailureKind::service_error, Attempts::go_on, SignIn::none, RetryAfter::holds,
     [](const StationFailure& f) { return held_or(f, "站点服务异常", status_sentence(f.status)); }},
    {FailureKind::unexpected_status, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure& f) { return status_sentence(f.status); }},
    {FailureKind::timed_out, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("站点响应超时，请稍后重试"); }},
    {FailureKind::name_lookup, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("域名解析失败，请检查站点地址"); }},
    {FailureKind::connection, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("连接站点失败，请检查地址或网络"); }},
    {FailureKind::certificate, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("站点证书异常，请检查 HTTPS 配置"); }},
    {FailureKind::network, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("获取站点信息失败，请稍后重试"); }},
    {FailureKind::unreadable_reply, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("站点返回异常，请稍后重试"); }},
    {FailureKind::sub2api_token_missing, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("缺少 Sub2API Bearer Token，请重新登录或手动填写"); }},
    {FailureKind::deepseek_api_key_missing, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("缺少 DeepSeek API Key（Bearer Token）"); }},
    {FailureKind::deepseek_sign_in_missing, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("缺少 DeepSeek 登录信息，请重新登录"); }},
    {FailureKind::deepseek_platform_token_missing, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("缺少 DeepSeek 登录 Token"); }},
    {FailureKind::newapi_no_session_cookie, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("登录成功但未返回 session cookie"); }},
    {FailureKind::sub2api_no_access_token, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("登录成功但未返回 access token"); }},
    {FailureKind::deepseek_no_token, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure&) { return std::string("DeepSeek 登录失败：未返回 token"); }},
    {FailureKind::unsupported_kind, Attempts::go_on, SignIn::none, RetryAfter::ignored,
     [](const StationFailure& f) { return "不支持的站点类型: " + text::isolated(f.stored_kind); }},
}};
// The array has exactly `count` elements, so a surplus row does not compile. A row left out would
// leave a zero-initialised element at the end, whose kind repeats the one with value zero, and
// this check then stops the build. A new kind therefore needs its row in the same change.
static_assert(json::each_value_once(kRows, &FailureRow::kind), "every failure kind has its one row");

} // namespace

// The reference points into a constant table, so it stays valid for the whole run and may be kept.
const FailureRow& failure_row(FailureKind kind) {
  // Compares kinds instead of indexing by them, so the rows may stand in another order than the
  // enum.
  for (const FailureRow& row : kRows)
    if (row.kind == kind)
      return row;
  return kRows.front(); // never reached: the assertion above gives every kind a row
}

} // namespace quorvella::net
