/*
 * Pins down what the box for a web page's own message says. Each test hands page_message_dialog a
 * window title, the station's origin, the calling frame's origin and the message, then compares
 * the dialog it returns. The first test covers the notice of a foreign origin, the other two how a
 * message is cut by length and by lines.
 */
#include "core/console/page_message.h"

#include <gtest/gtest.h>

namespace quorvella::console {
namespace {

TEST(PageMessage, NamesTheFramesOriginWhenItIsNotTheStations) {
  const struct {
    // A trailing slash does not make an origin foreign, but a different host, port or scheme does.
    // An empty origin matches no station, so it gets the notice with a fixed phrase in place of an
    // address.
    const char* name;
    std::string frame_origin;
    std::string message;
  } cases[] = {
      {"the station's own page", "http://127.0.0.1:8080", "你好"},
      {"the same origin, as the engine writes it", "http://127.0.0.1:8080/", "你好"},
      {"a frame of another site", "http://127.0.0.2:8080", "此消息来自其他网站：http://127.0.0.2:8080\n\n你好"},
      {"another port", "http://127.0.0.1:9090", "此消息来自其他网站：http://127.0.0.1:9090\n\n你好"},
      {"another scheme", "https://127.0.0.1:8080", "此消息来自其他网站：https://127.0.0.1:8080\n\n你好"},
      {"IPv6", "http://[::1]:8080", "此消息来自其他网站：http://[::1]:8080\n\n你好"},
      {"an opaque origin (sandboxed or data: frame)", "", "此消息来自其他网站：来源不明\n\n你好"},
  };
  for (const auto& c : cases) {
    const auto d = page_message_dialog("我的站 · 控制台", "http://127.0.0.1:8080", c.frame_origin, "你好");
    EXPECT_EQ(d.title, "我的站 · 控制台 · 网页消息") << c.name;
    EXPECT_EQ(d.message, c.message) << c.name;
    EXPECT_EQ(d.kind, app::MessageDialog::Kind::info) << c.name;
    EXPECT_FALSE(d.with_cancel) << c.name;
  }
}

TEST(PageMessage, ShowsTheEndsOfALongMessage) {
  const std::string message = "头" + std::string(1 << 20, 'm') + "尾";
  const auto d = page_message_dialog("站 · 控制台", "https://a.example", "https://a.example", message);
  // The cut counts characters, not bytes: 头 takes three bytes in UTF-8 but one place. The first
  // 200 characters (头 and 199 m) and the last 50 (49 m and 尾) stay, joined by an ellipsis.
  EXPECT_EQ(d.message, "头" + std::string(199, 'm') + "…" + std::string(49, 'm') + "尾");
}

// A page's alert of many lines would run the box off the screen; from another site, the box's own two lines of
// where it came from stand above the page's twenty.
TEST(PageMessage, ShowsAtMostTwentyLinesOfThePage) {
  const std::string feeds(240, '\n');
  // Nineteen line feeds make twenty lines, the last holding just the ellipsis.
  EXPECT_EQ(page_message_dialog("站 · 控制台", "https://a.example", "https://a.example", feeds).message,
            std::string(19, '\n') + "…");
  EXPECT_EQ(page_message_dialog("站 · 控制台", "https://a.example", "https://b.example", feeds).message,
            "此消息来自其他网站：https://b.example\n\n" + std::string(19, '\n') + "…");
}

} // namespace
} // namespace quorvella::console
