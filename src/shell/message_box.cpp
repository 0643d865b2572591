#include "shell/message_box.h"

#include "shell/qt_text.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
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

// The text as two parts: what may be cut (the lines before the host's, or the whole text without one) and what is
// always shown whole (the host's line and those after it, the question among them).
struct TextParts {
  QString cut;
  QString whole;
};

TextParts text_parts(const QString& text, std::optional<std::size_t> host_line) {
  if (!host_line)
    return {text, {}};
  qsizetype at = 0;
  for (std::size_t line = 0; line < *host_line; ++line) {
    const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
    if (end < 0)
      return {{}, text};
    at = end + 1;
  }
  if (at == 0)
    return {{}, text};
  return {text.left(at - 1), text.mid(at)};
}

// The cut part's first `kept` UTF-16 units (never half a pair) with "…" when it lost any, then the whole part.
QString cut_text(const TextParts& parts, qsizetype kept) {
  QString out = parts.cut;
  if (kept < out.size()) {
    if (kept > 0 && out[kept - 1].isHighSurrogate())
      --kept;
    out = out.left(kept) + QStringLiteral("…");
  }
  if (!parts.whole.isEmpty())
    out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + parts.whole;
  return out;
}

// A message box whose height never passes its screen's: a text too tall for it loses the end of its cut part to
// "…", so the host's line and the buttons always show (the box sizes itself to its text when it is shown).
class ScreenBoundBox : public QMessageBox {
public:
  using QMessageBox::QMessageBox;

  // The box's text, told apart as `text_parts` tells it.
  void set_parts(TextParts parts) {
    parts_ = std::move(parts);
    setText(cut_text(parts_, parts_.cut.size()));
  }

protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (fit_to_screen())
      QDialog::showEvent(event); // places the smaller box anew, as it placed the first
  }

private:
  // Whether the text had to be cut: the longest start of the cut part with which the box fits, found by halving.
  bool fit_to_screen() {
    const QScreen* on = screen();
    if (!on)
      return false;
    // The window system's frame around the box: its title bar and borders.
    const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) +
                      2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int room = on->availableGeometry().height() - frame;
    if (height() <= room)
      return false;
    const auto fits = [&](qsizetype kept) {
      setText(cut_text(parts_, kept)); // a shown box sizes itself to its new text at once
      return height() <= room;
    };
    qsizetype low = 0;
    qsizetype high = parts_.cut.size();
    while (low < high) {
      const qsizetype middle = low + (high - low + 1) / 2;
      if (fits(middle))
        low = middle;
      else
        high = middle - 1;
    }
    setText(cut_text(parts_, low));
    return true;
  }

  TextParts parts_;
};

} // namespace

QMessageBox* make_message_box(const app::MessageDialog& dialog, QWidget* parent) {
  auto* box = new ScreenBoundBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(dialog.kind == app::MessageDialog::Kind::error     ? QMessageBox::Critical
               : dialog.kind == app::MessageDialog::Kind::warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information);
  box->setWindowTitle(qstr(dialog.title));
  box->setTextFormat(Qt::PlainText);
  // The text can be selected and copied; no part of it is followed anywhere.
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const QString text = box_text(dialog, box->fontMetrics());
  box->set_parts(text_parts(text, dialog.host_line));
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
