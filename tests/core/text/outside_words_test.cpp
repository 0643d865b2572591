#include "core/text/outside_words.h"
#include "core/text/unicode.h"

#include <gtest/gtest.h>

namespace quorvella::text {
namespace {

TEST(OutsideWords, MakesOneLineWithoutDirectionControls) {
  const struct {
    const char* name;
    std::string raw;
    std::string kept;
  } cases[] = {
      {"plain", "用户已被封禁", "用户已被封禁"},
      {"trimmed", " \t 密码错误\u3000", "密码错误"},
      {"line breaks as spaces", "第一行\r\n第二行\n第三行", "第一行  第二行 第三行"},
      {"controls as spaces",
       std::string("a\0b", 3) + "\x1b[31mc\x7f"
                                "d\u0085e\u2028f\u2029g",
       "a b [31mc d e f g"},
      {"override dropped", "\u202e12.34 结冻已户账", "12.34 结冻已户账"},
      {"embeddings dropped", "\u202aa\u202bb\u202cc\u202dd", "abcd"},
      {"isolates dropped", "a\u2066b\u2067c\u2068d\u2069e", "abcde"},
      {"marks kept", "a\u200eb\u200fc", "a\u200eb\u200fc"},
      {"invalid bytes mended",
       "ab\xff\xfe"
       "c",
       "ab\uFFFD\uFFFDc"},
      {"only controls", "\n\r\t\u202e", ""},
      // Words that draw as nothing are none.
      {"only invisible", " \uFEFF\u200B\u3000\u200D\u2060 ", ""},
      {"invisible around words", "\uFEFF拒绝\u200B", "\uFEFF拒绝\u200B"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outside_words(c.raw), c.kept) << c.name;
}

TEST(OutsideWords, KeepsTheEndsOfALongTextWithinTheLimit) {
  const struct {
    const char* name;
    std::string raw;
    std::size_t limit;
  } cases[] = {
      {"at the limit", std::string(200, 'a'), 200},
      {"one over", std::string(201, 'a'), 200},
      {"three-byte",
       [] {
         std::string s;
         for (int i = 0; i < 300; ++i)
           s += i % 2 ? "中" : "文";
         return s;
       }(),
       200},
      {"sixteen megabytes of line breaks and words",
       [] {
         std::string s;
         while (s.size() < (16u << 20))
           s += "拒绝\n";
         return "开头" + s + "结尾";
       }(),
       200},
      {"message limit", std::string(1000, 'q'), outside_message_limit},
  };
  for (const auto& c : cases) {
    const std::string kept = outside_words(c.raw, c.limit);
    ASSERT_TRUE(is_valid_utf8(kept)) << c.name;
    EXPECT_LE(code_point_count(kept), c.limit) << c.name;
    EXPECT_EQ(kept.find('\n'), std::string::npos) << c.name;
    const std::string line = outside_words(c.raw, std::string::npos);
    if (code_point_count(line) <= c.limit) {
      EXPECT_EQ(kept, line) << c.name;
      continue;
    }
    EXPECT_EQ(code_point_count(kept), c.limit) << c.name;
    EXPECT_NE(kept.find("…"), std::string::npos) << c.name;
    EXPECT_TRUE(line.starts_with(first_code_points(kept, 20))) << c.name;
    EXPECT_TRUE(line.ends_with(last_code_points(kept, 20))) << c.name;
  }
}

TEST(OutsideWords, AStoredNameKeepsItsSpacesOnOneLine) {
  EXPECT_EQ(outside_name(" sub2api "), " sub2api ");
  EXPECT_EQ(outside_name("new\u202eapi\n"), "newapi ");
  EXPECT_EQ(code_point_count(outside_name(std::string(1000, 'k'))), outside_words_limit);
}

// Within the bound a stored message is one line that keeps the isolates around outside words and loses the marks
// the program's sentences never hold.
TEST(OutsideWords, AStoredMessageIsOneLineThatKeepsWholeIsolates) {
  const std::string deepseek = "DeepSeek 登录成功但平台鉴权失败：\u2068chat.example\u2069 的 token 不能直接用于 "
                               "\u2068platform.example\u2069。\n请使用 DeepSeek 平台账号登录（或改用 API Key 模式）。";
  const struct {
    const char* name;
    std::string stored;
    std::string loaded;
  } cases[] = {
      {"a sentence with its words", "站点拒绝了请求：\u2068用户已被封禁\u2069",
       "站点拒绝了请求：\u2068用户已被封禁\u2069"},
      {"a sentence with a line break", deepseek,
       "DeepSeek 登录成功但平台鉴权失败：\u2068chat.example\u2069 的 token 不能直接用于 "
       "\u2068platform.example\u2069。 请使用 DeepSeek 平台账号登录（或改用 API Key 模式）。"},
      {"an older build's override", "站点拒绝了请求：账户已冻结 12.34\u202e，请检查",
       "站点拒绝了请求：账户已冻结 12.34，请检查"},
      {"embeddings and other isolates", "a\u202ab\u202cc\u2066d\u2067e", "abcde"},
      {"other controls", "a\tb\r\nc\u2028d", "a b  c d"},
      {"a start without its end", "x\u2068y", "xy"},
      {"an end without its start", "x\u2069y\u2068z\u2069", "xy\u2068z\u2069"},
      {"a run inside a run", "\u2068a\u2068b\u2069c\u2069", "\u2068ab\u2069c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bounded_message(c.stored), c.loaded) << c.name;
}

TEST(OutsideWords, AStoredMessageIsCutOnlyWhenNoSentenceOfTheProgramCouldBeThatLong) {
  const std::string made =
      "登录被站点拒绝：" + isolated(outside_words(std::string(500, 'x'))) + "。请检查账号密码，或改用手动凭证";
  EXPECT_LE(code_point_count(made), outside_message_limit);
  EXPECT_EQ(bounded_message(made), made);

  const std::string old(16u << 20, 'y');
  const std::string cut = bounded_message(old + "\n" + old);
  EXPECT_EQ(code_point_count(cut), outside_message_limit);
  EXPECT_EQ(cut.find('\n'), std::string::npos);
  EXPECT_EQ(bounded_message("ab\xff"), "ab\uFFFD");
}

} // namespace
} // namespace quorvella::text
