#include "shell/message_box.h"

#include "shell/qt_text.h"

#include <QPushButton>
#include <QStringList>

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

// A host's line is cut to this: narrower than the box's text is at its narrowest beside a wide run, so the line
// never wraps (a hyphen in a host is a place to wrap).
constexpr int host_line_width = 400;

// The box's text: each line breakable, but the host's line kept to one line of the box, cut from its start.
QString box_text(const app::MessageDialog& dialog, const QFontMetrics& metrics) {
  QStringList lines = qstr(dialog.message).split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i)
    lines[i] = dialog.host_line == static_cast<std::size_t>(i)
                   ? metrics.elidedText(lines[i], Qt::ElideLeft, host_line_width)
                   : breakable(lines[i], metrics);
  return lines.join(QLatin1Char('\n'));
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
  box->setText(box_text(dialog, box->fontMetrics()));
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
