#pragma once
// Notes every address Qt would hand to the desktop's opener, as the handler of QDesktopServices::setUrlHandler.
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace quorvella::shell {

class UrlRecorder : public QObject {
  Q_OBJECT
public:
  QStringList opened;
public slots:
  void open(const QUrl& url) { opened << url.toString(); }
};

} // namespace quorvella::shell
