/*
 * Sets up one dialog for opening or saving and returns it unshown; showing it is left to the
 * caller.
 */
#include "shell/file_dialog.h"

namespace quorvella::shell {

QFileDialog* make_file_dialog(QWidget* parent, const QString& title, FileDialogMode mode,
                              const QStringList& name_filters, const QString& default_path) {
  const bool save = mode == FileDialogMode::save;
  auto* dialog = new QFileDialog(parent, title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Qt wants this option set before the dialog's other properties.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving may name a file that does not exist yet; opening may not.
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!name_filters.isEmpty())
    dialog->setNameFilters(name_filters);
  if (!default_path.isEmpty())
    dialog->selectFile(default_path);
  return dialog;
}

} // namespace quorvella::shell
