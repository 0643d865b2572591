/*
 * Checks how a StationFailure becomes the Chinese sentence a user reads, how a FailureKind answers
 * three yes-or-no questions about what may follow it, and how a Retry-After value becomes a point
 * in time. The helpers start from failure_of(kind) and fill in the fields a case needs, and the
 * sentence table compares the result with whole literals. every_kind walks the enum up to its
 * count, so a new kind enters the bounds test by itself and fails the table of kinds until it has
 * a row. Times hang on the fixed kNow, not on the real clock.
 */
#include "core/net/failure_message.h"
#include "core/net/retry_after.h"
#include "core/net/station_failure.h"
#include "core/text/outside_words.h"
#include "core/text/unicode.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvella::net {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;

// 2027-01-15 08:00:00 UTC.
const TimePoint kNow = TimePoint(std::chrono::seconds(1'800'000'000));

// The optional parts are positional, so a case that needs a later one passes {} for those before
// it: {}, 429, {}, kNow + 150s sets the status and the hold and leaves words and origin empty.
// Words are stored here as given; refusal_of is what cuts them.
StationFailure with(FailureKind kind, std::string words = {}, unsigned status = 0, std::string origin = {},
                    std::optional<TimePoint> held = std::nullopt) {
  StationFailure f = failure_of(kind);
  f.words = std::move(words);
  f.status = status;
  f.origin = std::move(origin);
  f.held_until = held;
  return f;
}

// Both hosts are plain strings, so a swapped pair still compiles; the chat host comes first, as it
// does in the sentence.
StationFailure chat_token_refused(std::string chat, std::string platform) {
  StationFailure f = failure_of(FailureKind::deepseek_chat_token_refused);
  f.deepseek_chat_host = std::move(chat);
  f.deepseek_platform_host = std::move(platform);
  return f;
}

StationFailure unsupported(std::string stored) {
  StationFailure f = failure_of(FailureKind::unsupported_kind);
  f.stored_kind = std::move(stored);
  return f;
}

// Relies on the kinds being numbered from 0 without gaps and on count staying last; a gap would
// yield values that name no kind.
std::vector<FailureKind> every_kind() {
  std::vector<FailureKind> kinds;
  for (int k = 0; k < static_cast<int>(FailureKind::count); ++k)
    kinds.push_back(static_cast<FailureKind>(k));
  return kinds;
}

TEST(FailureMessage, EachKindGivesItsSentence) {
  struct Case {
    const char* name;
    StationFailure failure;
    std::string sentence;
  };
  // Text from outside stands between U+2068 and U+2069, Unicode's first-strong isolate and its
  // close, so right-to-left text can't reorder the sentence around it. Without words the colon and
  // the isolates go too. A hold replaces the advice to retry later with a clock time: kNow + 150s
  // is 08:02:30 and shows as 08:02, so seconds are dropped, not rounded.
  const Case cases[] = {
      {"sign-in refused", with(FailureKind::sign_in_refused, "密码错误"),
       "登录被站点拒绝：\u2068密码错误\u2069。请检查账号密码，或改用手动凭证"},
      {"sign-in refused without words", with(FailureKind::sign_in_refused),
       "登录被站点拒绝，请检查账号密码，或改用手动凭证"},
      {"data call refused", with(FailureKind::request_refused, "用户已被封禁"),
       "站点拒绝了请求：\u2068用户已被封禁\u2069"},
      {"data call refused without words", with(FailureKind::request_refused), "站点拒绝了请求"},
      {"session expired", with(FailureKind::session_expired), "登录状态已失效，请重新登录"},
      {"session refused after the sign-in", with(FailureKind::session_refused_after_sign_in),
       "登录成功，但站点随即拒绝了会话，请稍后重试或改用手动凭证"},
      {"two-step sign-in", with(FailureKind::two_step_sign_in),
       "该账号已开启两步验证，无法用账号密码登录，请改用手动凭证"},
      {"DeepSeek API key", with(FailureKind::deepseek_api_key_refused),
       "DeepSeek API Key 无效或已失效，请在 DeepSeek 平台重新创建 API Key"},
      {"DeepSeek chat token", chat_token_refused("chat.example", "platform.example"),
       "DeepSeek 登录成功但平台鉴权失败：\u2068chat.example\u2069 的 token 不能直接用于 "
       "\u2068platform.example\u2069。\n"
       "请使用 DeepSeek 平台账号登录（或改用 API Key 模式）。"},
      {"web page", with(FailureKind::web_page),
       "站点返回了网页而非数据（可能开启了人机验证或登录代理），请在浏览器中打开站点确认"},
      {"rate limited", with(FailureKind::rate_limited, {}, 429), "请求过于频繁，请稍后重试"},
      {"rate limited with a hold", with(FailureKind::rate_limited, {}, 429, {}, kNow + 150s),
       "请求过于频繁，自动刷新暂停至 08:02"},
      {"moved", with(FailureKind::moved, {}, 301, "https://new.example"),
       "站点地址已跳转到 \u2068https://new.example\u2069，请确认后更新站点地址"},
      {"service error", with(FailureKind::service_error, {}, 502), "站点服务异常，请稍后重试"},
      {"service error with a hold", with(FailureKind::service_error, {}, 503, {}, kNow + 1h),
       "站点服务异常，自动刷新暂停至 09:00"},
      {"another status", with(FailureKind::unexpected_status, {}, 404), "站点接口不存在，请检查地址"},
      {"a 403 without words", with(FailureKind::unexpected_status, {}, 403), "登录状态已失效，请重新登录"},
      {"time-out", with(FailureKind::timed_out), "站点响应超时，请稍后重试"},
      {"name lookup", with(FailureKind::name_lookup), "域名解析失败，请检查站点地址"},
      {"connection", with(FailureKind::connection), "连接站点失败，请检查地址或网络"},
      {"certificate", with(FailureKind::certificate), "站点证书异常，请检查 HTTPS 配置"},
      {"network", with(FailureKind::network), "获取站点信息失败，请稍后重试"},
      {"unreadable reply", with(FailureKind::unreadable_reply), "站点返回异常，请稍后重试"},
      {"Sub2API token missing", with(FailureKind::sub2api_token_missing),
       "缺少 Sub2API Bearer Token，请重新登录或手动填写"},
      {"DeepSeek key missing", with(FailureKind::deepseek_api_key_missing), "缺少 DeepSeek API Key（Bearer Token）"},
      {"DeepSeek sign-in missing", with(FailureKind::deepseek_sign_in_missing), "缺少 DeepSeek 登录信息，请重新登录"},
      {"DeepSeek platform token missing", with(FailureKind::deepseek_platform_token_missing),
       "缺少 DeepSeek 登录 Token"},
      {"NewAPI sign-in without a session cookie", with(FailureKind::newapi_no_session_cookie),
       "登录成功但未返回 session cookie"},
      {"Sub2API sign-in without a token", with(FailureKind::sub2api_no_access_token), "登录成功但未返回 access token"},
      {"DeepSeek sign-in without a token", with(FailureKind::deepseek_no_token), "DeepSeek 登录失败：未返回 token"},
      {"unknown stored kind, its spaces shown", unsupported(text::outside_name(" sub2api")),
       "不支持的站点类型: \u2068 sub2api\u2069"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failure_message(c.failure), c.sentence) << c.name;
}

// The hold's end is the time on the user's clock, in the zone the platform read with the hold, on either side of
// midnight and in a zone a half hour off the hours.
TEST(FailureMessage, AHoldEndsAtTheTimeOnTheUsersClock) {
  struct Case {
    std::chrono::seconds offset;
    const char* shown;
  };
  // The hold ends at 08:02:30 UTC and each row adds its offset: 16 h gives 00:02 on the next day,
  // -9 h gives 23:02 on the day before, and 5 h 30 min gives 13:32. The brackets in -(3h + 30min)
  // negate both parts; without them the offset would be two and a half hours.
  const Case cases[] = {
      {0s, "08:02"}, {8h, "16:02"}, {16h, "00:02"}, {-9h, "23:02"}, {5h + 30min, "13:32"}, {-(3h + 30min), "04:32"},
  };
  for (const auto& c : cases) {
    StationFailure f = with(FailureKind::rate_limited, {}, 429, {}, kNow + 150s);
    f.held_until_utc_offset = c.offset;
    EXPECT_EQ(failure_message(f), std::string("请求过于频繁，自动刷新暂停至 ") + c.shown) << c.offset.count();
  }
}

// Every kind, with each of its texts as long as the program keeps it and a detail full of the words the old rules
// matched, and with none: a sentence that shows, within the bound, that loads back from a store as it is, and that
// no detail changes.
TEST(FailureMessage, EveryKindGivesABoundedSentenceThatNoDetailChanges) {
  const std::string longest = text::outside_words(std::string(1u << 16, 'w'));
  for (const FailureKind kind : every_kind()) {
    StationFailure full = failure_of(kind);
    full.words = longest;
    full.status = 503;
    full.origin = longest;
    // Unlike the words and the stored kind, the hosts go in without a cut beforehand, so any
    // shortening they need has to happen inside failure_message.
    full.deepseek_chat_host = std::string(1000, 'c');
    full.deepseek_platform_host = std::string(1000, 'p');
    full.stored_kind = text::outside_name(std::string(1000, 'k'));
    full.held_until = kNow + 1h;
    const StationFailure bare = failure_of(kind);
    for (const StationFailure& f : {full, bare}) {
      const std::string sentence = failure_message(f);
      EXPECT_FALSE(text::shows_nothing(sentence)) << static_cast<int>(kind);
      EXPECT_LE(text::code_point_count(sentence), text::outside_message_limit) << static_cast<int>(kind);
      // The card is compared with its own second pass, not with the sentence, because the two may
      // differ: the chat token sentence holds a line break, which bounded_message has to take out.
      const std::string card = text::bounded_message(sentence);
      EXPECT_EQ(card.find('\n'), std::string::npos) << static_cast<int>(kind) << ": the card's message is one line";
      EXPECT_EQ(text::bounded_message(card), card) << static_cast<int>(kind) << ": a stored one loads as it is";
      // The copy differs from f in detail alone, so a changed sentence could only come from
      // reading the detail.
      StationFailure worded = f;
      worded.detail = "HTTP 401 tls ssl dns timeout 请登录 请重新登录 解析 expected invalid token certificate";
      EXPECT_EQ(failure_message(worded), sentence) << static_cast<int>(kind);
    }
  }
}

// The words are cut where they are read, so a refusal of any length makes a message within the bound, nothing in
// the words turns the sentence around them, and words that show nothing are none.
TEST(FailureMessage, WordsAreOneBoundedLineInsideTheSentence) {
  const std::string huge(16u << 20, 'w');
  for (const FailureKind kind : {FailureKind::sign_in_refused, FailureKind::request_refused}) {
    const std::string message = failure_message(refusal_of(kind, huge));
    EXPECT_LE(text::code_point_count(message), text::outside_message_limit);
  }
  // The line feed becomes a space, while the right-to-left override U+202E and the isolate U+2066
  // vanish. Left in, they could turn the text direction or leave an isolate open past the words.
  EXPECT_EQ(failure_message(refusal_of(FailureKind::request_refused, "冻结\u202e 12.34\n\u2066x")),
            "站点拒绝了请求：\u2068冻结 12.34 x\u2069");
  // Spaces, a byte order mark, a zero-width space, bare isolates and a tab leave nothing to see,
  // so the sentence must be the one without words, with no colon before an empty gap.
  EXPECT_EQ(failure_message(refusal_of(FailureKind::request_refused, " \uFEFF\u200B \u2068\u2069\t")),
            "站点拒绝了请求");
  EXPECT_EQ(failure_message(refusal_of(FailureKind::sign_in_refused, "\u3000\u200B")),
            "登录被站点拒绝，请检查账号密码，或改用手动凭证");
}

TEST(FailureKinds, EachRowSaysWhetherTheAttemptsEndASignInMayAnswerAndARetryAfterHolds) {
  // Two kinds can be held, and they differ in the first column: rate_limited also ends the
  // attempts, while service_error leaves room for another. session_expired is the one kind that a
  // fresh sign-in may answer.
  struct Case {
    FailureKind kind;
    bool ends;
    bool signs_in;
    bool held;
  };
  const Case cases[] = {
      {FailureKind::sign_in_refused, true, false, false},
      {FailureKind::request_refused, true, false, false},
      {FailureKind::session_expired, false, true, false},
      {FailureKind::session_refused_after_sign_in, true, false, false},
      {FailureKind::two_step_sign_in, true, false, false},
      {FailureKind::deepseek_api_key_refused, true, false, false},
      {FailureKind::deepseek_chat_token_refused, true, false, false},
      {FailureKind::web_page, true, false, false},
      {FailureKind::rate_limited, true, false, true},
      {FailureKind::moved, true, false, false},
      {FailureKind::service_error, false, false, true},
      {FailureKind::unexpected_status, false, false, false},
      {FailureKind::timed_out, false, false, false},
      {FailureKind::name_lookup, false, false, false},
      {FailureKind::connection, false, false, false},
      {FailureKind::certificate, false, false, false},
      {FailureKind::network, false, false, false},
      {FailureKind::unreadable_reply, false, false, false},
      {FailureKind::sub2api_token_missing, false, false, false},
      {FailureKind::deepseek_api_key_missing, false, false, false},
      {FailureKind::deepseek_sign_in_missing, false, false, false},
      {FailureKind::deepseek_platform_token_missing, false, false, false},
      {FailureKind::newapi_no_session_cookie, false, false, false},
      {FailureKind::sub2api_no_access_token, false, false, false},
      {FailureKind::deepseek_no_token, false, false, false},
      {FailureKind::unsupported_kind, false, false, false},
  };
  // Compares counts alone, so each kind belongs in the table exactly once. It is an ASSERT because
  // the loop below would say nothing about a kind left out.
  ASSERT_EQ(std::size(cases), every_kind().size()) << "a kind without its case here";
  for (const auto& c : cases) {
    EXPECT_EQ(ends_attempts(c.kind), c.ends) << static_cast<int>(c.kind);
    EXPECT_EQ(asks_fresh_sign_in(c.kind), c.signs_in) << static_cast<int>(c.kind);
    EXPECT_EQ(held_by_retry_after(c.kind), c.held) << static_cast<int>(c.kind);
    EXPECT_FALSE(ends_attempts(c.kind) && asks_fresh_sign_in(c.kind)) << "a sign-in can't follow the end";
  }
}

TEST(RetryAfter, SecondsOrAnHttpDateCappedAtAnHour) {
  struct Case {
    const char* value;
    std::optional<TimePoint> until;
  };
  // Plain digits are seconds from now, cut to an hour: 3601 gives the same end as 3600, and so
  // does a number too big for 64 bits. It is the value that counts, not the number of digits, so
  // zeros before 90 still mean 90 s. Dates come in the three forms HTTP knows, and one a day ahead
  // is cut to the hour as well. Zero, a time already passed, an impossible date, a zone other than
  // GMT and unreadable text give no hold.
  const Case cases[] = {
      {"120", kNow + 120s},
      {"  30 ", kNow + 30s},
      {"0", std::nullopt},
      {"3600", kNow + 1h},
      {"3601", kNow + 1h},
      {"99999999999999999999999", kNow + 1h},
      {"000000000000000000000000090", kNow + 90s},
      {"Fri, 15 Jan 2027 08:30:00 GMT", kNow + 30min},
      {"Friday, 15-Jan-27 08:10:00 GMT", kNow + 10min},
      {"Fri Jan 15 08:05:00 2027", kNow + 5min},
      {"Fri Jan  5 08:05:00 2027", std::nullopt}, // passed
      {"Sat, 16 Jan 2027 08:00:00 GMT", kNow + 1h},
      {"Fri, 15 Jan 2027 07:59:59 GMT", std::nullopt},
      // Past the system clock's range: held the longest time, never wrapped round into the past.
      {"Sat, 01 Jan 2263 00:00:00 GMT", kNow + 1h},
      {"Fri, 31 Dec 9999 23:59:59 GMT", kNow + 1h},
      {"Fri Dec 31 23:59:59 9999", kNow + 1h},
      {"Fri, 15 Jan 2027 08:30:00 UTC", std::nullopt},
      {"Fri, 31 Feb 2027 08:30:00 GMT", std::nullopt},
      {"Fri, 15 Foo 2027 08:30:00 GMT", std::nullopt},
      {"Fri, 15 Jan 2027 25:30:00 GMT", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(retry_after_until(c.value, kNow), c.until) << c.value;
}

} // namespace
} // namespace quorvella::net
