#pragma once
// One frameless, translucent application window with its web view, built from its definition. A resizable one is
// resized from a strip along its border, over the page.
#include "core/context/app_config.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <functional>
#include <optional>

class QWebEngineView;
class QWebEngineProfile;
class QWebChannel;

namespace quorvella::shell {

class AppPage;
class AppPageBridge;

class AppWindow : public QWidget {
  Q_OBJECT
public:
  AppWindow(const context::WindowDefinition& definition, QWebEngineProfile* profile, QUrl url);
  ~AppWindow() override;

  const std::string& label() const { return label_; }
  bool visible_now() const { return visible_.load(); }
  AppPage* page() const { return page_; }
  AppPageBridge* bridge() const { return bridge_; }

  // Loads the window's page unless it is loaded already. A view shown before its page loads starts a renderer of
  // its own for a blank document, which then keeps the page: the shell loads a page before it shows its window,
  // so every application page shares the one renderer of the application's site.
  void load();
  // Centres the window on its screen's work area; it stays centred through later resizes (a pop-up's page fits
  // its height after it is shown) until it is moved elsewhere.
  void center_on_screen();
  void set_always_on_top(bool on);
  // Raises the window and gives it the keyboard focus, its page included.
  void bring_to_front();
  // Follows the pointer until the left button is released; moves by hand where no window manager helps.
  void start_dragging();

  void set_bridge(AppPageBridge* bridge, QWebChannel* channel);
  // A close by the system (the window manager's close, Alt+F4) runs `handler` instead of hiding the window.
  void on_close_request(std::function<void()> handler) { close_handler_ = std::move(handler); }

signals:
  void moved(QPoint physical);

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Resizes the window from the edges pressed at `pressed_at` (global): by the window manager, else by hand.
  void start_resizing(Qt::Edges edges, QPoint pressed_at);
  // Calls `step` with the pointer's position until the left button is released.
  void follow_pointer(std::function<void(QPoint global)> step);
  // A press, move or leave on the engine's input widget that the resize strips take; false leaves it to the page.
  bool takes_for_resizing(const QEvent& event);
  // The resize cursor of `edges` over the page, or with none the page's own again.
  void show_resize_cursor(Qt::Edges edges);

  std::string label_;
  QUrl url_;
  bool loaded_ = false;
  std::atomic<bool> visible_{false};
  QWebEngineView* view_ = nullptr;
  AppPage* page_ = nullptr;
  AppPageBridge* bridge_ = nullptr;
  bool resizable_;
  QTimer pointer_timer_;
  std::function<void(QPoint)> pointer_step_;
  bool resizing_by_hand_ = false;
  // Where the left button last went down on the page (global), for a drag the page starts after it.
  std::optional<QPoint> pressed_at_;
  std::optional<Qt::CursorShape> resize_cursor_; // the cursor shown over a strip, in front of the page's own
  std::optional<QPoint> centred_at_;
  std::function<void()> close_handler_;
};

} // namespace quorvella::shell
