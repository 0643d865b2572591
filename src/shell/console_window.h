#pragma once
// A station console window: the station's own site in a decorated, resizable window, on a web profile of its own
// that keeps nothing (no storage of the application pages is visible, and the station's storage goes with the
// window). The bridge and the shell's scripts live in an isolated script world; the page's world has only the link
// guard. New windows, permission requests and navigations to schemes other than http and https are refused.
// The top frame never leaves the station's origin, whatever moves it (a link or form the guard did not see, a
// refresh, a redirect): such a move and every new window are refused here and handed to the link confirmation; a
// move to about:blank, which the engine makes without asking, is undone.
// The page's own alert, confirm and prompt never wait for the user: nothing a page does holds up the program or
// keeps the user from closing the window. An alert names the frame's origin when that is not the station's.
#include "core/app/shell.h"
#include "shell/page_bridge.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>
#include <chrono>

class QMessageBox;
class QWebEngineProfile;
class QWebEngineView;

namespace quorvella::shell {

class ConsolePage : public QWebEnginePage {
  Q_OBJECT
public:
  // Gets an address the page tried to leave the station's origin for, with the link confirmation's reason.
  using Leaving = std::function<void(const QUrl& url, std::string_view reason)>;
  ConsolePage(QWebEngineProfile* profile, std::string origin, Leaving leaving, QWidget* window);

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& value, QString* result) override;

private:
  std::string origin_;
  Leaving leaving_;
  QWidget* window_;
  QUrl shown_;                                        // the station's page the top frame showed last
  QPointer<QMessageBox> notice_;                      // the alert on screen; while it is, later ones are dropped
  std::chrono::steady_clock::time_point quiet_until_; // and after it was dismissed, until then
};

class ConsoleWindow : public QWidget {
  Q_OBJECT
public:
  using Handler = std::function<void(ConsoleWindow& window, PageBridge& bridge, const QString& id, const QString& name,
                                     const CallBody& body)>;
  // Builds and shows the window; fails when the shell's own scripts are missing.
  static std::expected<ConsoleWindow*, std::string> build(const app::ConsoleWindowRequest& request, Handler handler,
                                                          ConsolePage::Leaving leaving);
  ~ConsoleWindow() override;

  const std::string& label() const { return label_; }
  ConsolePage* page() const { return page_; }

signals:
  void closing();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  ConsoleWindow(const app::ConsoleWindowRequest& request, Handler handler, ConsolePage::Leaving leaving);

  std::string label_;
  QWebEngineProfile* profile_ = nullptr;
  ConsolePage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
};

} // namespace quorvella::shell
