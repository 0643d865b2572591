#include "shell/message_box.h"

#include "shell/qt_text.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

namespace quorvella::shell {
namespace {

QString or_default(const std::string& text, const char* fallback) {
  return text.empty() ? QString::fromUtf8(fallback) : qstr(text);
}

// The widest run without a break the box shows on one line; wider runs get breaks.
constexpr int widest_run = 480;

// A run of text without a break (a long address) would run out of the box: its label wraps only between words (it
// loses the box's own wrapping anywhere whenever it lays itself out again). Such a run gets a zero-width space
// wherever it grows wider than `widest_run`; what fits stays as it is.
QString breakable(const QString& text, const QFontMetrics& metrics) {
  QString out;
  out.reserve(text.size());
  int run = 0;
  for (const QChar c : text) {
    if (c.isSpace()) {
      run = 0;
    } else if (!c.isLowSurrogate()) {
      const int advance = metrics.horizontalAdvance(c);
      if (run > 0 && run + advance > widest_run) {
        out += QChar(0x200B);
        run = 0;
      }
      run += advance;
    }
    out += c;
  }
  return out;
}

// The box's text: each line breakable, but the host's line cut from its start to the widest run.
QString box_text(const app::MessageDialog& dialog, const QFontMetrics& metrics) {
  QStringList lines = qstr(dialog.message).split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i)
    lines[i] = dialog.host_line == static_cast<std::size_t>(i) ? metrics.elidedText(lines[i], Qt::ElideLeft, widest_run)
                                                               : breakable(lines[i], metrics);
  return lines.join(QLatin1Char('\n'));
}

// How wide the text needs to be for no line to wrap but at its breaks: its widest line, or the widest run.
int unwrapped_width(const QString& text, const QFontMetrics& metrics) {
  int width = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    width = std::max(width, std::min(metrics.horizontalAdvance(line), widest_run));
  return width;
}

} // namespace

QMessageBox* make_message_box(const app::MessageDialog& dialog, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(dialog.kind == app::MessageDialog::Kind::error     ? QMessageBox::Critical
               : dialog.kind == app::MessageDialog::Kind::warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information);
  box->setWindowTitle(qstr(dialog.title));
  box->setTextFormat(Qt::PlainText);
  // The text can be selected and copied; no part of it is followed anywhere.
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const QString text = box_text(dialog, box->fontMetrics());
  box->setText(text);
  // The box wraps its text at a width of its own, fitted to the screen, and a host wraps at a hyphen: a host's line
  // keeps to one line when the text is as wide as it needs to be.
  if (dialog.host_line)
    for (auto* label : box->findChildren<QLabel*>())
      if (label->text() == text)
        label->setMinimumWidth(unwrapped_width(text, label->fontMetrics()));
  box->addButton(QMessageBox::Ok)->setText(or_default(dialog.ok_text, "确定"));
  if (dialog.with_cancel)
    box->addButton(QMessageBox::Cancel)->setText(or_default(dialog.cancel_text, "取消"));
  return box;
}

void open_message_box(const app::MessageDialog& dialog, QWidget* parent, std::function<void(bool)> done) {
  QMessageBox* box = make_message_box(dialog, parent);
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  QObject::connect(box, &QMessageBox::finished, box,
                   [box, ok, done = std::move(done)](int) { done(box->clickedButton() == ok); });
  box->open();
}

} // namespace quorvella::shell
