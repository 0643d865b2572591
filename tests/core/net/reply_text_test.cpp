// Status phrases, body decoding and the shared message forms.
#include "core/net/body_text.h"
#include "core/net/preview_mask.h"
#include "core/net/reply_reading.h"
#include "core/net/status_phrase.h"

#include <gtest/gtest.h>

namespace quorvella::net {
namespace {

// Each expected text is the number, a blank and the standard phrase. A code without a phrase,
// including 0, keeps its number in front of a fixed placeholder, so the text is never empty.
TEST(StatusText, StandardPhraseOrUnknown) {
  EXPECT_EQ(status_text(404), "404 Not Found");
  EXPECT_EQ(status_text(401), "401 Unauthorized");
  EXPECT_EQ(status_text(500), "500 Internal Server Error");
  EXPECT_EQ(status_text(599), "599 <unknown status code>");
  EXPECT_EQ(status_text(0), "0 <unknown status code>");
}

// A byte order mark outranks the charset parameter, and UTF-8 is the fallback when neither gives a
// usable encoding.
TEST(BodyText, DecodesByMarkThenCharsetElseUtf8) {
  struct Case {
    const char* name;
    std::string body;
    std::string content_type;
    std::string text;
  };
  // A lone \xff becomes one U+FFFD, and so does the cut-off pair \xe4\xb8, the first two bytes of
  // a three-byte character. In the UTF-16LE row the bytes 2d 4e read low byte first as U+4E2D,
  // although the header says gbk. Charset names and the parameter name match in any case, with or
  // without quotes.
  const Case cases[] = {
      {"plain utf-8", "\xe4\xb8\xad", "application/json", "\xe4\xb8\xad"},
      {"no content type", "ok", "", "ok"},
      {"utf-8 mark dropped", "\xEF\xBB\xBF{}", "application/json", "{}"},
      {"malformed bytes replaced", "a\xffz\xe4\xb8", "text/plain; charset=utf-8", "a\uFFFDz\uFFFD"},
      {"gbk charset", "\xd6\xd0\xce\xc4", "text/html; charset=GBK", "中文"},
      {"quoted charset after other params", "\xd6\xd0", "text/html; q=1 ; Charset=\"gb18030\"", "中"},
      {"latin-1", "caf\xe9", "text/plain;charset=iso-8859-1", "café"},
      {"utf-16le mark wins over charset", std::string("\xFF\xFE\x2d\x4e", 4), "text/plain; charset=gbk", "中"},
      {"utf-16be mark", std::string("\xFE\xFF\x4e\x2d", 4), "", "中"},
      {"unknown charset falls back to utf-8", "ok\xff", "text/plain; charset=no-such-thing", "ok\uFFFD"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode_body_text(c.body, c.content_type), c.text) << c.name;
}

TEST(ReplyMessages, FixedFormsWithStatusAddressAndBody) {
  const std::string url = "https://s.example/api/user/self";
  EXPECT_EQ(http_status_message(404, url, "not found"), "HTTP 404 Not Found " + url + "\nnot found");
  // An empty body still leaves the line break after the address.
  EXPECT_EQ(http_status_message(599, url, ""), "HTTP 599 <unknown status code> " + url + "\n");
  EXPECT_EQ(login_status_message(403, url, "<html>"), "登录失败 HTTP 403 Forbidden " + url + "\n<html>");

  // The preview counts characters: 300 Chinese characters are cut after the 200th, not at 200 bytes.
  std::string chinese;
  // Each of these characters takes three bytes in UTF-8, so a cut at 200 bytes would fall inside
  // the 67th character.
  for (int i = 0; i < 300; ++i)
    chinese += "中";
  std::string first200;
  for (int i = 0; i < 200; ++i)
    first200 += "中";
  EXPECT_EQ(parse_failure_message(url, "expected value at line 1 column 1", chinese),
            "解析 " + url + " 失败: expected value at line 1 column 1\n响应前200字符: " + first200);
  EXPECT_EQ(parse_failure_message(url, "e", "short"), "解析 " + url + " 失败: e\n响应前200字符: short");
  // The sign-in form takes no address, unlike the general form above.
  EXPECT_EQ(login_parse_failure_message("missing field `user`", "{}"),
            "解析登录响应失败: missing field `user`\n响应前200字符: {}");
}

// Masking works on the raw text, so it must cope with bodies that are cut off or no JSON.
TEST(ReplyMessages, SignInPreviewsMaskTokenValues) {
  struct Case {
    const char* name;
    std::string body;
    std::string masked;
  };
  // A masked value is replaced whole, blanks around the colon stay, and a value without its
  // closing quote gets one. An escaped quote must not end the value early, or the rest of the
  // token would stay readable.
  const Case cases[] = {
      {"access and refresh tokens",
       R"({"code":0,"data":{"access_token":"eyJabc.def","refresh_token" : "r1","expires_in":3600}})",
       R"({"code":0,"data":{"access_token":"***","refresh_token" : "***","expires_in":3600}})"},
      {"keys in any case", R"({"Token":"t","sessionId":"s","client_secret":"c","PASSWORD":"p"})",
       R"({"Token":"***","sessionId":"***","client_secret":"***","PASSWORD":"***"})"},
      {"escaped quotes inside the value", R"({"token":"a\"b","next":"n"})", R"({"token":"***","next":"n"})"},
      {"value cut off by the end", R"({"token":"abc)", R"({"token":"***")"},
      {"other keys and values untouched", R"({"message":"token expired","user":{"id":1}})",
       R"({"message":"token expired","user":{"id":1}})"},
      {"non-string values untouched", R"({"token":null,"session":12})", R"({"token":null,"session":12})"},
      {"not json at all", "<html>token</html>", "<html>token</html>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mask_token_values(c.body), c.masked) << c.name;

  // Goes through the message builder, because a correct mask is of no use if the sign-in message
  // doesn't apply it.
  const std::string message = login_parse_failure_message("e", R"({"data":{"access_token":"secret-value"}})");
  EXPECT_EQ(message.find("secret-value"), std::string::npos);
}

} // namespace
} // namespace quorvella::net
