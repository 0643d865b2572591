// The shell's dialogs as the user sees them, on Qt's offscreen platform: outside texts are shown as they are, with
// nothing in them to follow, and Qt's own texts read Chinese.
#include "core/commands/command_args.h"
#include "core/console/external_link.h"
#include "core/model/command_inputs.h"
#include "shell/file_dialog.h"
#include "shell/message_box.h"
#include "shell/qt_translations.h"
#include "support/fixed_clock.h"
#include "support/headless_shell.h"
#include "url_recorder.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvella::shell {
namespace {

class Dialogs : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* scheme : {"file", "smb", "http", "https"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opener, "open");
  }
  void TearDown() override {
    for (const char* scheme : {"file", "smb", "http", "https"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  int argc = 1;
  char name[8] = "dialogs";
  char* argv[1] = {name};
  bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app{argc, argv};
  UrlRecorder opener;
};

// What the page shows after the program refused an imported file whose value is a link.
app::MessageDialog hostile_import_refusal() {
  auto args = json::parse_value(
      R"({"input":{"settings":{"globalRefreshIntervalSec":"<a href=\"file:///etc/passwd\">x</a>"}}})");
  auto read = commands::required_arg<AppDataImport>(*args, "import_app_data", "input");
  EXPECT_FALSE(read) << "the import must be refused";
  app::MessageDialog dialog;
  dialog.kind = app::MessageDialog::Kind::error;
  dialog.title = "导入失败";
  dialog.message = "导入失败：" + (read ? std::string() : read.error());
  return dialog;
}

// The link confirmation of a console whose station name forges the shown target.
app::MessageDialog forged_confirmation() {
  testing::HeadlessShell shell = testing::HeadlessShell::with_app_windows();
  auto state = app::make_app_state("/nonexistent/quorvella.json", {}, std::nullopt, {});
  state->console_names.set("console-1", "<a href=\"https://evil.example/\">目标：https://www.example.com/</a><br>");
  testing::FixedClock clock;
  app::PendingConfirmations pending{clock};
  console::confirm_open_external_url(shell, state.get(), pending, "console-1",
                                     {"https://evil.example/", "", "cross_origin"}, [](bridge::Answer) {});
  EXPECT_EQ(shell.open_dialogs.size(), 1u);
  return shell.open_dialogs.empty() ? app::MessageDialog{} : shell.open_dialogs[0].dialog;
}

QLabel* label_showing(QWidget& box, const QString& text) {
  for (auto* label : box.findChildren<QLabel*>())
    if (label->text() == text)
      return label;
  return nullptr;
}

TEST_F(Dialogs, OutsideTextsShowAsTheyAreAndNothingInThemOpens) {
  for (const auto& dialog : {hostile_import_refusal(), forged_confirmation()}) {
    SCOPED_TRACE(dialog.message);
    ASSERT_NE(dialog.message.find("<a href="), std::string::npos);
    QMessageBox* box = make_message_box(dialog, nullptr);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->windowTitle().toStdString(), dialog.title);
    const QString message = QString::fromStdString(dialog.message);
    QLabel* label = label_showing(*box, message);
    ASSERT_NE(label, nullptr);
    // What a reader of the screen gets is the text itself, not a rendering of it as markup.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name).toStdString(), dialog.message);
    // A click anywhere on the text follows nothing.
    const QRect area = label->contentsRect();
    for (int y = area.top() + 2; y < area.bottom(); y += 6)
      for (int x = area.left() + 2; x < area.right(); x += 6)
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_EQ(opener.opened.join('\n').toStdString(), "");
    box->close();
  }
}

// What the box shows of a page's megabyte of address, the ends, all within the box: a run too wide breaks at the
// box's edge, and only such a run.
TEST_F(Dialogs, ALongAddressBreaksWithinTheBox) {
  testing::HeadlessShell shell = testing::HeadlessShell::with_app_windows();
  testing::FixedClock clock;
  app::PendingConfirmations pending{clock};
  for (const auto& url : {"https://other.example/?" + std::string(1 << 20, 'q'), std::string("https://a.example/x")}) {
    console::confirm_open_external_url(shell, nullptr, pending, "main", {url, "站", "cross_origin"},
                                       [](bridge::Answer) {});
    ASSERT_EQ(shell.open_dialogs.size(), 1u);
    const QString message = QString::fromStdString(shell.open_dialogs[0].dialog.message);
    QMessageBox* box = make_message_box(shell.open_dialogs[0].dialog, nullptr);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QLabel* label = nullptr;
    for (auto* l : box->findChildren<QLabel*>())
      if (QString(l->text()).remove(QChar(0x200B)) == message)
        label = l;
    ASSERT_NE(label, nullptr) << url.size();
    EXPECT_EQ(label->text() == message, url.size() < 100) << "breaks only in a run too wide";
    // A word-wrapped label is at least as wide as its widest run.
    EXPECT_LE(label->minimumSizeHint().width(), label->width()) << url.size();
    EXPECT_LE(label->geometry().right(), box->rect().right()) << url.size();
    box->close();
    shell.answer_dialog(false);
    clock.advance(app::decline_quiet);
  }
}

// A host that begins with a trusted name and ends with its owner's: its line in the box keeps the end and stays one
// line of the box; the lines around it are as the dialog has them.
TEST_F(Dialogs, ALongHostKeepsItsEndOnOneLine) {
  testing::HeadlessShell shell = testing::HeadlessShell::with_app_windows();
  testing::FixedClock clock;
  app::PendingConfirmations pending{clock};
  std::string host = "www.realbank.com.";
  for (int i = 0; i < 15; ++i)
    host += "secure-login.";
  host += "x.attacker-owned.example";
  console::confirm_open_external_url(shell, nullptr, pending, "main",
                                     {"https://" + host + "/www.realbank.com/signin-confirm", "站", "cross_origin"},
                                     [](bridge::Answer) {});
  ASSERT_EQ(shell.open_dialogs.size(), 1u);
  const auto& dialog = shell.open_dialogs[0].dialog;
  QMessageBox* box = make_message_box(dialog, nullptr);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  QLabel* label = nullptr;
  for (auto* l : box->findChildren<QLabel*>())
    if (l->text().startsWith(QStringLiteral("来源：")))
      label = l;
  ASSERT_NE(label, nullptr);
  const QStringList shown = label->text().split(QLatin1Char('\n'));
  const QStringList given = QString::fromStdString(dialog.message).split(QLatin1Char('\n'));
  ASSERT_EQ(shown.size(), given.size());
  ASSERT_TRUE(dialog.host_line);
  const auto at = static_cast<qsizetype>(*dialog.host_line);
  EXPECT_TRUE(shown[at].startsWith(QStringLiteral("…"))) << shown[at].toStdString();
  EXPECT_TRUE(shown[at].endsWith(QStringLiteral(".attacker-owned.example"))) << shown[at].toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(shown[at]), label->contentsRect().width());
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (i != at) {
      EXPECT_EQ(shown[i], given[i]) << i;
    }
  }
  box->close();
}

// A text taller than the screen (a name of 120 lines once made the link question 1841 px high on a screen of
// 1000): the box keeps to the screen, its start cut with "…", and the host's line and both buttons stay in it.
TEST_F(Dialogs, ABoxKeepsToItsScreenWithTheHostAndTheButtonsInIt) {
  const QString many_lines = QStringLiteral("银行") + QString(300, QLatin1Char('\n'));
  app::MessageDialog question;
  question.kind = app::MessageDialog::Kind::warning;
  question.title = "银行 · 外部链接确认";
  question.message = "来源：" + many_lines.toStdString() +
                     "\n类型：跨域跳转\n目标：\nhttps://other.example\n/x\n\n是否使用系统浏览器打开此链接？";
  question.host_line = 303;
  question.ok_text = "使用浏览器打开";
  question.with_cancel = true;
  app::MessageDialog notice;
  notice.message = "第一行" + std::string(300, '\n') + "最后一行";
  app::MessageDialog short_one;
  short_one.message = "继续？";
  for (const auto& dialog : {question, notice, short_one}) {
    SCOPED_TRACE(dialog.message.substr(0, 12));
    QMessageBox* box = make_message_box(dialog, nullptr);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_LE(box->frameGeometry().height(), screen.height());
    EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->frameGeometry().y();
    for (auto* button : box->buttons())
      EXPECT_TRUE(box->rect().contains(QRect(button->mapTo(box, QPoint(0, 0)), button->size())))
          << button->text().toStdString();
    const QString shown = box->text();
    if (dialog.message.size() < 100) {
      EXPECT_EQ(shown, QString::fromStdString(dialog.message));
    } else if (dialog.host_line) {
      EXPECT_TRUE(shown.startsWith(QStringLiteral("来源：银行\n"))) << shown.left(20).toStdString();
      EXPECT_TRUE(shown.contains(QStringLiteral("…\nhttps://other.example\n/x\n\n是否使用系统浏览器打开此链接？")))
          << shown.right(60).toStdString();
    } else {
      EXPECT_TRUE(shown.startsWith(QStringLiteral("第一行\n")));
      EXPECT_TRUE(shown.endsWith(QStringLiteral("\n…"))) << shown.right(10).toStdString();
    }
    box->close();
  }
}

TEST_F(Dialogs, ButtonsAndFileDialogsReadChinese) {
  ASSERT_TRUE(install_qt_translations(app));
  app::MessageDialog question;
  question.message = "继续？";
  question.with_cancel = true;
  QMessageBox* box = make_message_box(question, nullptr);
  QStringList buttons;
  for (auto* button : box->buttons())
    buttons << button->text();
  EXPECT_EQ(buttons.join(' ').toStdString(), "确定 取消");
  delete box;

  // Every label and button of both choosers, in words of Chinese (a mnemonic letter aside).
  const QRegularExpression english("[A-Za-z]{2,}");
  for (auto mode : {FileDialogMode::open, FileDialogMode::save}) {
    QFileDialog* dialog = make_file_dialog(nullptr, "导入 Quorvella 配置", mode, {"配置文件 (*.json)"}, {});
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty())
        texts << label->text();
    for (auto* button : dialog->findChildren<QPushButton*>())
      if (button->isVisible())
        texts << button->text();
    ASSERT_GE(texts.size(), 4) << texts.join(" | ").toStdString();
    for (const auto& text : texts)
      EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
    dialog->close();
  }
}

} // namespace
} // namespace quorvella::shell
