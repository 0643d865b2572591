#include "shell/app_page.h"

#include "core/context/app_config.h"

#include <QTimer>

namespace quorvella::shell {

AppPage::AppPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
  setBackgroundColor(Qt::transparent);
  // The six pages share one renderer; when it dies every page reloads.
  connect(this, &QWebEnginePage::renderProcessTerminated, this, [this](RenderProcessTerminationStatus status, int) {
    if (status != NormalTerminationStatus)
      QTimer::singleShot(0, this, [this] { triggerAction(Reload); });
  });
}

bool AppPage::is_app_url(const QUrl& url) {
  return url.scheme() == QLatin1String(context::app_scheme.data(), context::app_scheme.size()) &&
         url.host() == QLatin1String(context::app_host.data(), context::app_host.size()) && url.port() == -1;
}

bool AppPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  // Frames are governed by the policy's frame-src; the page itself never leaves the application origin.
  return !is_main_frame || is_app_url(url);
}

QWebEnginePage* AppPage::createWindow(WebWindowType) {
  return nullptr;
}

} // namespace quorvella::shell
