#pragma once
// A station console window: the station's own site in a decorated, resizable window, on a web profile of its own
// that keeps nothing (no storage of the application pages is visible, and the station's storage goes with the
// window). The bridge and the shell's scripts live in an isolated script world; the page's world has only the link
// guard. New windows, permission requests and navigations to schemes other than http and https are refused.
#include "core/app/shell.h"
#include "shell/page_bridge.h"

#include <QWebEnginePage>
#include <QWidget>

class QWebEngineProfile;
class QWebEngineView;

namespace quorvella::shell {

class ConsolePage : public QWebEnginePage {
  Q_OBJECT
public:
  ConsolePage(QWebEngineProfile* profile, QObject* parent);

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

class ConsoleWindow : public QWidget {
  Q_OBJECT
public:
  using Handler = std::function<void(ConsoleWindow& window, PageBridge& bridge, const QString& id, const QString& name,
                                     const CallBody& body)>;
  // Builds and shows the window; fails when the shell's own scripts are missing.
  static std::expected<ConsoleWindow*, std::string> build(const app::ConsoleWindowRequest& request, Handler handler);
  ~ConsoleWindow() override;

  const std::string& label() const { return label_; }
  ConsolePage* page() const { return page_; }

signals:
  void closing();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  ConsoleWindow(const app::ConsoleWindowRequest& request, Handler handler);

  std::string label_;
  QWebEngineProfile* profile_ = nullptr;
  ConsolePage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
};

} // namespace quorvella::shell
