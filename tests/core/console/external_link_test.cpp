/*
 * Follows a link that a console page wants to open: the address is checked and the station's name
 * found from the calling window, then a dialog asks the user, and the system browser opens after a
 * yes. The shell here keeps dialogs open until `answer_dialog` and notes its steps in a journal. A
 * refusal therefore answers during `ask`, while an accepted request leaves its answer empty until
 * the dialog is answered. The questions of a test share one `PendingConfirmations` and a
 * hand-moved clock, so an open question or a recent decline affects the next `ask` from the same
 * window.
 */
#include "core/console/external_link.h"
#include "core/url/station_address.h"
#include "support/fixed_clock.h"
#include "support/headless_shell.h"

#include <gtest/gtest.h>
#include <optional>

namespace quorvella::console {
namespace {

using namespace std::chrono_literals;
using testing::HeadlessShell;
using Journal = std::vector<std::string>;

class ExternalLink : public ::testing::Test {
protected:
  // The consoles of stations 7 and 8 opened under these names; the stations themselves are not in the data.
  ExternalLink() {
    state->console_names.set("console-7", "我的站");
    state->console_names.set("console-8", "另一个站");
  }

  // The answer, once it has come.
  std::optional<bridge::Answer> ask(std::string label, std::string url, std::string name = "页面给的名字",
                                    std::string reason = "cross_origin") {
    // The slot exists before the call because a refusal runs the callback at once. The callback
    // keeps an index and not a reference: a later `ask` may move the vector's elements while this
    // dialog is still open.
    answers.emplace_back();
    const std::size_t slot = answers.size() - 1;
    confirm_open_external_url(shell, state.get(), pending, label, {std::move(url), std::move(name), std::move(reason)},
                              [this, slot](bridge::Answer a) { answers[slot] = std::move(a); });
    return answers[slot];
  }

  HeadlessShell shell = HeadlessShell::with_app_windows();
  std::shared_ptr<app::AppState> state = app::make_app_state("/nonexistent/quorvella.json", {}, std::nullopt, {});
  testing::FixedClock clock = testing::FixedClock::at_unix_secs(1'700'000'000);
  app::PendingConfirmations pending{clock};
  std::vector<std::optional<bridge::Answer>> answers;
};

// A refused address does not occupy the window: five in a row from console-7 each get the text for
// their own address, not the one for an unfinished question.
TEST_F(ExternalLink, RefusedAddressesGetTheCheckTextAndNoDialog) {
  const struct {
    const char* url;
    const char* answer;
  } cases[] = {
      {"   ", "链接不能为空"},
      {"javascript:alert(1)", "仅支持 http 或 https 链接"},
      {"file:///etc/passwd", "仅支持 http 或 https 链接"},
      {"/relative", "链接格式无效"},
      {"https://user:pw@evil.example/", "链接中不允许包含账号或密码"},
  };
  for (const auto& c : cases) {
    auto answer = ask("console-7", c.url);
    ASSERT_TRUE(answer) << c.url;
    ASSERT_FALSE(*answer) << c.url;
    EXPECT_EQ(answer->error(), c.answer);
  }
  EXPECT_TRUE(shell.journal.empty());
}

TEST_F(ExternalLink, TheDialogShowsTheConsolesStationTheLabelAndTheNormalisedAddress) {
  // Blanks at the ends go, scheme and host become lower case, and the blank in the path becomes
  // %20. The name sent along is ignored because console-7 was opened under a name of its own.
  EXPECT_FALSE(ask("console-7", "  HTTPS://Other.Example/a b?q=1  ", "伪造的名字", "target_blank"));
  ASSERT_EQ(shell.open_dialogs.size(), 1u);
  const auto& d = shell.open_dialogs[0].dialog;
  EXPECT_EQ(d.kind, app::MessageDialog::Kind::warning);
  EXPECT_EQ(d.title, "我的站 · 外部链接确认");
  EXPECT_EQ(d.message, "来源：我的站\n类型：新标签页链接\n目标：\nhttps://other.example\n/a%20b?q=1\n\n"
                       "是否使用系统浏览器打开此链接？");
  // Lines count from zero: source 0, kind 1, the word for the target 2, the host 3.
  EXPECT_EQ(d.host_line, 3u);
  EXPECT_EQ(d.ok_text, "使用浏览器打开");
  EXPECT_EQ(d.cancel_text, "取消");
  EXPECT_TRUE(d.with_cancel);
}

// A page can send a megabyte of address, and a station a long name: the dialog shows their ends, the browser gets
// the whole address.
TEST_F(ExternalLink, TheDialogShowsTheEndsOfALongAddressAndNameAndTheBrowserGetsItWhole) {
  const std::string url = "https://other.example/?" + std::string(1 << 20, 'q') + "&end=1";
  // Both texts are cut to 200 characters, an ellipsis and 50 characters. The name has 302: 站 and
  // 199 n are kept in front, 49 n and 尾 at the end, so characters count and not bytes. In the
  // address, `/?` and 198 q make the 200, and 44 q with `&end=1` make the 50.
  const std::string name = "站" + std::string(300, 'n') + "尾";
  for (const auto& [label, expected_name] :
       {std::pair{"console-7", std::string("我的站")},
        std::pair{"main", "站" + std::string(199, 'n') + "…" + std::string(49, 'n') + "尾"}}) {
    ask(label, url, name);
    ASSERT_EQ(shell.open_dialogs.size(), 1u) << label;
    const auto& d = shell.open_dialogs[0].dialog;
    EXPECT_EQ(d.title, expected_name + " · 外部链接确认") << label;
    EXPECT_EQ(d.message, "来源：" + expected_name + "\n类型：跨域跳转\n目标：\nhttps://other.example\n/?" +
                             std::string(198, 'q') + "…" + std::string(44, 'q') +
                             "&end=1\n\n是否使用系统浏览器打开此链接？")
        << label;
    shell.answer_dialog(true);
  }
  EXPECT_EQ(shell.journal, (Journal{"open-dialog", "open-url " + url, "open-dialog", "open-url " + url}));
}

// A host can begin with a name the user trusts and end with the one that owns it: its line keeps its end, the
// path after it is cut as any long text is.
TEST_F(ExternalLink, TheSchemeAndHostStandOnALineOfTheirOwnThatKeepsItsEnd) {
  std::string host = "www.realbank.com.";
  for (int i = 0; i < 15; ++i)
    host += "secure-login.";
  host += "x.attacker-owned.example";
  ASSERT_EQ(host.size(), 236u);
  // Past what any dialog lays out: the line keeps the last characters and the port.
  const std::string giant = std::string(2000, 'g') + ".attacker-owned.example";
  // 222 letters, 23 characters of domain and 5 of port fill the 250; the scheme falls away with
  // the start of the host.
  const std::string giant_end = std::string(250 - 23 - 5, 'g') + ".attacker-owned.example:8443";
  const std::string path = "/" + std::string(300, 'p') + "/www.realbank.com/signin-confirm";
  const struct {
    std::string name;
    std::string url;
    std::string host_line;
    std::string rest;
  } cases[] = {
      {"a plain address", "https://a.example/", "https://a.example", "/"},
      {"a port", "http://127.0.0.1:8080/x?y#z", "http://127.0.0.1:8080", "/x?y#z"},
      {"IPv6", "http://[::1]:9/", "http://[::1]:9", "/"},
      {"the default port dropped", "HTTPS://A.Example:443", "https://a.example", "/"},
      {"a host of " + std::to_string(host.size()) + " characters", "https://" + host + path, "https://" + host,
       "/" + std::string(199, 'p') + "…" + std::string(18, 'p') + "/www.realbank.com/signin-confirm"},
      {"a host longer than any line", "https://" + giant + ":8443/a", "…" + giant_end, "/a"},
  };
  for (const auto& c : cases) {
    ask("console-7", c.url);
    ASSERT_EQ(shell.open_dialogs.size(), 1u) << c.name;
    const auto& d = shell.open_dialogs[0].dialog;
    EXPECT_EQ(d.message, "来源：我的站\n类型：跨域跳转\n目标：\n" + c.host_line + "\n" + c.rest +
                             "\n\n是否使用系统浏览器打开此链接？")
        << c.name;
    ASSERT_EQ(d.host_line, 3u) << c.name;
    shell.answer_dialog(true);
    EXPECT_EQ(shell.journal.back(), "open-url " + url::validate_station_url(c.url)->href()) << c.name;
  }
}

// A page names its own station: every break of the name shows as a space, and the host keeps its own line.
TEST_F(ExternalLink, ANameOfSeveralLinesShowsOnOneLine) {
  // Every break gives one space and runs are not merged: \r and U+2028 become two, the 120 line
  // feeds 120. With 129 characters the name stays below the cut.
  ask("main", "https://b.example/x", "第一行\n第二行\r\u2028" + std::string(120, '\n'));
  ASSERT_EQ(shell.open_dialogs.size(), 1u);
  const auto& d = shell.open_dialogs[0].dialog;
  const std::string name = "第一行 第二行  " + std::string(120, ' ');
  EXPECT_EQ(d.title, name + " · 外部链接确认");
  EXPECT_EQ(d.message,
            "来源：" + name + "\n类型：跨域跳转\n目标：\nhttps://b.example\n/x\n\n是否使用系统浏览器打开此链接？");
  EXPECT_EQ(d.host_line, 3u);
}

TEST_F(ExternalLink, NamesFollowTheCallingWindow) {
  const struct {
    const char* label;
    const char* name;
    const char* title;
  } cases[] = {
      {"console-7", "x", "我的站 · 外部链接确认"},     // the name the console opened with
      {"main", "页面的站", "页面的站 · 外部链接确认"}, // the application's own pages say it themselves
      {"main", "", " · 外部链接确认"},
  };
  for (const auto& c : cases) {
    ask(c.label, "https://a.example/", c.name);
    ASSERT_FALSE(shell.open_dialogs.empty());
    EXPECT_EQ(shell.open_dialogs.back().dialog.title, c.title);
    // Agreed and not declined, since a decline would quiet `main` and the next row from it would
    // be refused.
    shell.answer_dialog(true);
  }
  // A console this run never opened.
  auto gone = ask("console-9", "https://a.example/");
  ASSERT_TRUE(gone && !*gone);
  EXPECT_EQ(gone->error(), "未找到中转站");
}

// Reasons match exactly: another case or a leading blank gives the general label, as an empty
// reason does.
TEST_F(ExternalLink, ReasonLabels) {
  const std::pair<const char*, const char*> cases[] = {
      {"window.open", "弹出新窗口"},
      {"target_blank", "新标签页链接"},
      {"cross_origin", "跨域跳转"},
      {"Target_blank", "外部链接"},
      {"", "外部链接"},
      {" cross_origin", "外部链接"},
  };
  for (const auto& [reason, label] : cases)
    EXPECT_EQ(reason_label(reason), label) << reason;
}

TEST_F(ExternalLink, AnswersAfterTheUserOpensOnlyWhenAgreed) {
  ask("console-7", "https://a.example/x");
  shell.answer_dialog(false);
  ASSERT_TRUE(answers[0]);
  // A no and a yes both answer "null", so the page cannot tell them apart from it.
  EXPECT_EQ(*answers[0], "null");
  EXPECT_EQ(shell.journal, (Journal{"open-dialog"}));

  // Without this step the decline above would still quiet console-7, and the next question would
  // be refused.
  clock.advance(app::decline_quiet);
  ask("console-7", "https://a.example/y");
  shell.answer_dialog(true);
  EXPECT_EQ(*answers[1], "null");
  EXPECT_EQ(shell.journal, (Journal{"open-dialog", "open-dialog", "open-url https://a.example/y"}));

  shell.faults["open-url"] = "no browser";
  ask("console-7", "https://a.example/z");
  shell.answer_dialog(true);
  ASSERT_FALSE(*answers[2]);
  EXPECT_EQ(answers[2]->error(), "no browser");
}

TEST_F(ExternalLink, AWindowHasAtMostOneQuestionOpen) {
  EXPECT_FALSE(ask("console-7", "https://a.example/1")) << "the answer waits for the user";
  auto second = ask("console-7", "https://a.example/2");
  ASSERT_TRUE(second && !*second);
  EXPECT_EQ(second->error(), "上一个外部链接确认尚未完成");
  EXPECT_FALSE(ask("console-8", "https://a.example/3")) << "another window asks on its own";
  EXPECT_EQ(shell.open_dialogs.size(), 2u);

  // Answers the oldest open dialog, console-7's. The one of console-8 stays, so the next question
  // makes two again.
  shell.answer_dialog(true);
  EXPECT_FALSE(ask("console-7", "https://a.example/4")) << "answered: the window may ask again";
  EXPECT_EQ(shell.open_dialogs.size(), 2u);
}

TEST_F(ExternalLink, ADeclineQuietsThatWindowForAFewSeconds) {
  ask("console-7", "https://a.example/1");
  ask("console-8", "https://a.example/2");
  shell.answer_dialog(false); // console-7's
  shell.answer_dialog(true);  // console-8's

  // The limit is exact: one millisecond before `decline_quiet` has passed the window is refused,
  // at the full time it may ask.
  clock.advance(app::decline_quiet - 1ms);
  auto nagging = ask("console-7", "https://a.example/3");
  ASSERT_TRUE(nagging && !*nagging);
  EXPECT_EQ(nagging->error(), "外部链接刚被取消，请稍后再试");
  EXPECT_TRUE(shell.open_dialogs.empty()) << "refused without asking";
  EXPECT_FALSE(ask("console-8", "https://a.example/4")) << "a window that agreed asks at once";
  shell.answer_dialog(true);

  // The refusals did not stretch the quiet time.
  clock.advance(1ms);
  EXPECT_FALSE(ask("console-7", "https://a.example/5"));
  ASSERT_EQ(shell.open_dialogs.size(), 1u);
  shell.answer_dialog(false);
  clock.advance(app::decline_quiet);
  EXPECT_FALSE(ask("console-7", "https://a.example/6")) << "the quiet time is over";
}

TEST_F(ExternalLink, ADialogThatCannotBeShownFreesTheWindow) {
  shell.faults["open-dialog"] = "the event loop is no longer running";
  auto failed = ask("console-7", "https://a.example/");
  ASSERT_TRUE(failed && !*failed);
  EXPECT_EQ(failed->error(), "the event loop is no longer running");
  shell.faults.clear();
  // Accepted at once, with the clock unmoved: a dialog that failed to open counts neither as an
  // open question nor as a decline.
  EXPECT_FALSE(ask("console-7", "https://a.example/"));
}

} // namespace
} // namespace quorvella::console
