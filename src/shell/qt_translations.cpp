/*
 * Loads Qt's catalogs in turn for a fixed Chinese locale and installs them on the application,
 * stopping with an error at the first that will not load.
 */
#include "shell/qt_translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvella::shell {

std::expected<void, std::string> install_qt_translations(QCoreApplication& app) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  for (const char* catalog : {"qtbase", "qtwebengine"}) {
    // Parented to the application: installTranslator takes no ownership, and lookups go on after
    // the return.
    auto* translator = new QTranslator(&app);
    if (!translator->load(chinese, QString::fromLatin1(catalog), QStringLiteral("_"), folder)) {
      delete translator;
      return std::unexpected(std::string("Qt's Chinese translations ") + catalog + "_zh_CN.qm not found in " +
                             folder.toStdString());
    }
    QCoreApplication::installTranslator(translator);
  }
  return {};
}

} // namespace quorvella::shell
