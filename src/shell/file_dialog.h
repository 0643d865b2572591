#pragma once
// The open and save dialogs the pages ask for: Qt's own, the same on every desktop, above the program's windows.
#include <QFileDialog>

namespace quorvella::shell {

enum class FileDialogMode { open, save };

// A dialog that deletes itself once closed. `name_filters` in Qt's form ("配置 (*.json)"); `default_path` is
// preselected when not empty.
QFileDialog* make_file_dialog(QWidget* parent, const QString& title, FileDialogMode mode,
                              const QStringList& name_filters, const QString& default_path);

} // namespace quorvella::shell
