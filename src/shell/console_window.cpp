#include "shell/console_window.h"

#include "core/app/pending_confirmations.h"
#include "core/console/page_message.h"
#include "core/url/station_address.h"
#include "shell/injected_scripts.h"
#include "shell/message_box.h"
#include "shell/qt_text.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace quorvella::shell {
namespace {

QWebEngineScript script(const QString& name, const QString& source, QWebEngineScript::ScriptWorldId world) {
  QWebEngineScript s;
  s.setSourceCode(source); // first: the engine reads a user-script header from it
  s.setName(name);
  s.setInjectionPoint(QWebEngineScript::DocumentCreation);
  s.setWorldId(world);
  s.setRunsOnSubFrames(false);
  return s;
}

// The engine runs a script with this header only on documents whose address matches the pattern, so the
// station's secrets never reach a document of another origin. The origin has no glob characters.
QString only_on_origin(const std::string& origin, const std::string& source) {
  return qstr("// ==UserScript==\n// @include " + origin + "/*\n// ==/UserScript==\n" + source);
}

bool plain_origin(const std::string& origin) {
  return !origin.empty() && origin.find_first_of("*?\\ \t\r\n") == std::string::npos;
}

bool web_scheme(const QUrl& url) {
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The engine's menu, less what would leave the station's site: the page source, and opening a link of another
// scheme (a local file, a mail program).
class ConsoleView : public QWebEngineView {
public:
  using QWebEngineView::QWebEngineView;

protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu();
    std::vector<QWebEnginePage::WebAction> dropped{QWebEnginePage::ViewSource};
    if (const auto* request = lastContextMenuRequest();
        request && !request->linkUrl().isEmpty() && !web_scheme(request->linkUrl()))
      dropped.insert(dropped.end(), {QWebEnginePage::OpenLinkInThisWindow, QWebEnginePage::OpenLinkInNewWindow,
                                     QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::OpenLinkInNewBackgroundTab});
    for (auto action : dropped)
      menu->removeAction(page()->action(action));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }
};

} // namespace

ConsolePage::ConsolePage(QWebEngineProfile* profile, std::string origin, Leaving leaving, QWidget* window)
    : QWebEnginePage(profile, window), origin_(std::move(origin)), leaving_(std::move(leaving)), window_(window) {
  connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
  });
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  // No window opens (`createWindow`); what it was to show goes to the confirmation.
  connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
    const bool popup = request.destination() == QWebEngineNewWindowRequest::InNewWindow ||
                       request.destination() == QWebEngineNewWindowRequest::InNewDialog;
    if (web_scheme(request.requestedUrl()))
      leaving_(request.requestedUrl(), popup ? "window.open" : "target_blank");
  });
  // The engine moves the top frame to about:blank (a page's own move, or going back to such an entry) without
  // asking `acceptNavigationRequest`: the console goes back to the station's page it showed last.
  connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    if (web_scheme(url))
      shown_ = url;
    else if (!url.isEmpty() && shown_.isValid())
      QTimer::singleShot(0, this, [this] { setUrl(shown_); });
  });
}

bool ConsolePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  if (web_scheme(url)) {
    // Moves of every kind are refused alike: the engine reports a page's own refresh or script move as a redirect,
    // like the server's. Only the address's origin part is read: a page can send a megabyte of path and query.
    const auto origin_part = QUrl::FullyEncoded | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment;
    if (!is_main_frame || url::station_origin(url.toString(origin_part).toStdString()) == origin_)
      return true;
    leaving_(url, "cross_origin");
    return false;
  }
  const QString scheme = url.scheme();
  // Frames of the station's pages may hold the engine's own documents; nothing else, and never an address that
  // the system would hand to another program.
  return !is_main_frame &&
         (scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob"));
}

QWebEnginePage* ConsolePage::createWindow(WebWindowType) {
  return nullptr;
}

void ConsolePage::javaScriptAlert(const QUrl& origin, const QString& message) {
  // Shown beside the window without waiting for the user, one at a time, and none for a while after the user
  // dismissed one: a page that alerts in a loop neither holds up the program, nor keeps its window from closing,
  // nor nags.
  if (notice_ || std::chrono::steady_clock::now() < quiet_until_)
    return;
  notice_ = make_message_box(console::page_message_dialog(window_->windowTitle().toStdString(), origin_,
                                                          origin.toString(QUrl::FullyEncoded).toStdString(),
                                                          message.toStdString()),
                             window_);
  connect(notice_, &QMessageBox::finished, this,
          [this] { quiet_until_ = std::chrono::steady_clock::now() + app::decline_quiet; });
  notice_->setWindowModality(Qt::NonModal);
  notice_->show();
}

// Answered at once, as a browser answers a page it no longer lets ask: a question would wait for the user.
bool ConsolePage::javaScriptConfirm(const QUrl&, const QString&) {
  return false;
}

bool ConsolePage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
  return false;
}

std::expected<ConsoleWindow*, std::string> ConsoleWindow::build(const app::ConsoleWindowRequest& request,
                                                                Handler handler, ConsolePage::Leaving leaving) {
  if (!plain_origin(request.session_origin))
    return std::unexpected("console window " + request.label + ": the origin " + request.session_origin +
                           " cannot be matched");
  auto bridge_scripts = console_bridge_scripts(request.label);
  if (bridge_scripts.empty())
    return std::unexpected(std::string("the web channel client is missing from Qt's resources"));
  auto* window = new ConsoleWindow(request, std::move(handler), std::move(leaving));
  auto& scripts = window->page_->scripts();
  for (const auto& s : bridge_scripts)
    scripts.insert(script(s.name, QString::fromStdString(s.text), QWebEngineScript::ApplicationWorld));
  scripts.insert(script(QStringLiteral("console-session"),
                        only_on_origin(request.session_origin, request.session_script),
                        QWebEngineScript::ApplicationWorld));
  scripts.insert(script(QStringLiteral("console-guard"), qstr(request.guard_script), QWebEngineScript::MainWorld));
  window->view_->setUrl(QUrl(qstr(request.url)));
  window->show();
  return window;
}

ConsoleWindow::ConsoleWindow(const app::ConsoleWindowRequest& request, Handler handler, ConsolePage::Leaving leaving)
    : QWidget(nullptr, Qt::Window), label_(request.label) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qstr(request.title));
  setMinimumSize(request.min_width, request.min_height);
  resize(request.width, request.height);

  profile_ = new QWebEngineProfile(); // no storage name: off the record, gone with the window
  page_ = new ConsolePage(profile_, request.session_origin, std::move(leaving), this);
  auto* channel = new QWebChannel(page_);
  auto relay = [this, handler = std::move(handler)](PageBridge& bridge, const QString& id, const QString& name,
                                                    const CallBody& body) { handler(*this, bridge, id, name, body); };
  channel->registerObject(QStringLiteral("ipc"), new PageBridge(std::move(relay), channel));
  page_->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
  view_ = new ConsoleView(this);
  view_->setPage(page_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

ConsoleWindow::~ConsoleWindow() {
  // The view goes before its page, and both before their profile.
  delete view_;
  delete page_;
  delete profile_;
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  emit closing();
  QWidget::closeEvent(event);
}

} // namespace quorvella::shell
