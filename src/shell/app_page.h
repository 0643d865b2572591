#pragma once
// A page of an application window: it stays on the application origin, opens no new windows and comes back
// after a renderer crash.
#include <QWebEnginePage>

namespace quorvella::shell {

class AppPage : public QWebEnginePage {
  Q_OBJECT
public:
  AppPage(QWebEngineProfile* profile, QObject* parent);

  static bool is_app_url(const QUrl& url);

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

} // namespace quorvella::shell
