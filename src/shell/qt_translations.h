#pragma once
// Qt's own texts in the shell (the file dialogs' labels and buttons, the standard buttons, the console windows'
// context menu) in Chinese, like every text of the program, whatever the system's language.
#include <QCoreApplication>
#include <expected>
#include <string>

namespace quorvella::shell {

// Installs Qt's Chinese catalogs from Qt's translations folder. Fails, naming the catalog, when one is missing
// (the Debian package qt6-translations-l10n holds them); the catalogs found before are installed all the same.
std::expected<void, std::string> install_qt_translations(QCoreApplication& app);

} // namespace quorvella::shell
