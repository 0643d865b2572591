#include "shell/message_box.h"

#include "shell/qt_text.h"

#include <QPushButton>

namespace quorvella::shell {
namespace {

QString or_default(const std::string& text, const char* fallback) {
  return text.empty() ? QString::fromUtf8(fallback) : qstr(text);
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
  box->setText(qstr(dialog.message));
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
