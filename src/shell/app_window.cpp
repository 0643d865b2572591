#include "shell/app_window.h"

#include "shell/app_page.h"
#include "shell/page_bridge.h"
#include "shell/window_edges.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QNativeGestureEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineView>
#include <QWindow>
#include <utility>

namespace quorvella::shell {
namespace {

QSize to_size(const context::LogicalSize& s) {
  return {static_cast<int>(s.width), static_cast<int>(s.height)};
}

// The input that would zoom a page: Ctrl with the wheel, and the touchpad's pinch. (The engine binds no zoom keys.)
bool zooms(const QEvent& event) {
  switch (event.type()) {
  case QEvent::Wheel:
    return static_cast<const QWheelEvent&>(event).modifiers() & Qt::ControlModifier;
  case QEvent::NativeGesture:
    return static_cast<const QNativeGestureEvent&>(event).gestureType() == Qt::ZoomNativeGesture;
  default:
    return false;
  }
}

} // namespace

AppWindow::AppWindow(const context::WindowDefinition& def, QWebEngineProfile* profile, QUrl url)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           (def.taskbar_button ? Qt::WindowFlags() : Qt::WindowFlags(Qt::Tool))),
      label_(def.label), url_(std::move(url)), resizable_(def.resizable) {
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(QString::fromUtf8(def.title.data(), static_cast<qsizetype>(def.title.size())));
  if (def.min_size)
    setMinimumSize(to_size(*def.min_size));
  if (def.max_size)
    setMaximumSize(to_size(*def.max_size));
  resize(to_size(def.size));

  page_ = new AppPage(profile, this);
  view_ = new QWebEngineView(this);
  // The pages never leave their document, so the engine's menu (back, reload, view source) has no place here;
  // text fields get their own menu from an injected script.
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  // The engine's input widget is a child of the view, made anew when the renderer restarts: each one is watched.
  view_->installEventFilter(this);
  view_->setPage(page_);
  view_->setAttribute(Qt::WA_TranslucentBackground);
  view_->setStyleSheet("background: transparent");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  if (def.position)
    move(static_cast<int>(def.position->x), static_cast<int>(def.position->y));
  else if (def.centered)
    center_on_screen();

  pointer_timer_.setInterval(8);
  connect(&pointer_timer_, &QTimer::timeout, this, [this] {
    pointer_step_(QCursor::pos());
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
      pointer_timer_.stop();
      resizing_by_hand_ = false;
    }
  });
}

AppWindow::~AppWindow() {
  // The view goes before its page, and both before the profile they use.
  delete view_;
  delete page_;
}

void AppWindow::set_bridge(AppPageBridge* bridge, QWebChannel* channel) {
  bridge_ = bridge;
  page_->setWebChannel(channel);
}

void AppWindow::load() {
  if (!std::exchange(loaded_, true))
    view_->setUrl(url_);
}

void AppWindow::center_on_screen() {
  QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
  centred_at_ = pos();
}

void AppWindow::set_always_on_top(bool on) {
  if (QWindow* handle = windowHandle())
    handle->setFlag(Qt::WindowStaysOnTopHint, on);
  else
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void AppWindow::bring_to_front() {
  raise();
  activateWindow();
  // A hidden window loses the widgets' activation at once, but the window system's focus only a moment later (xcb
  // holds a focus loss back in case a new focus follows); shown again within that moment, the window gets no new
  // activation, so its view never hears of the focus and its page shows no focused control. The widgets catch up.
  if (QApplication::activeWindow() != this && windowHandle() && QGuiApplication::focusWindow() == windowHandle()) {
    // Deprecated from Qt 6.5 on, with nothing else that lets the widgets follow the window system.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(this);
    QT_WARNING_POP
  }
}

void AppWindow::start_dragging() {
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
    return;
  if (windowHandle() && windowHandle()->startSystemMove())
    return;
  // From the press, not from where the pointer is by now: the page's call comes after the press, and on a busy
  // machine the pointer has moved on by then, which would leave the window that far behind it.
  const QPoint offset = pressed_at_.value_or(QCursor::pos()) - pos();
  follow_pointer([this, offset](QPoint at) { move(at - offset); });
}

void AppWindow::start_resizing(Qt::Edges edges, QPoint pressed_at) {
  if (windowHandle() && windowHandle()->startSystemResize(edges))
    return;
  // From the press, not from where the pointer is by now: it may have moved on before the press was handled.
  const QRect start = geometry();
  resizing_by_hand_ = true;
  follow_pointer([this, edges, start, pressed_at](QPoint at) {
    setGeometry(resized_geometry(start, edges, at - pressed_at, minimumSize(), maximumSize()));
  });
}

void AppWindow::follow_pointer(std::function<void(QPoint)> step) {
  pointer_step_ = std::move(step);
  pointer_timer_.start();
}

bool AppWindow::takes_for_resizing(const QEvent& event) {
  if (event.type() == QEvent::Leave) {
    show_resize_cursor({});
    return false;
  }
  const auto* mouse = dynamic_cast<const QMouseEvent*>(&event);
  if (!mouse)
    return false;
  const Qt::Edges edges = edges_at(mapFromGlobal(mouse->globalPosition()).toPoint(), size());
  switch (event.type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    if (mouse->button() != Qt::LeftButton || !edges)
      return false;
    start_resizing(edges, mouse->globalPosition().toPoint());
    return true;
  case QEvent::MouseMove:
    // The page saw no press: the moves and the release of a resize by hand are not its own.
    if (resizing_by_hand_)
      return true;
    if (mouse->buttons() == Qt::NoButton)
      show_resize_cursor(edges);
    return false;
  case QEvent::MouseButtonRelease:
    return resizing_by_hand_;
  default:
    return false;
  }
}

void AppWindow::show_resize_cursor(Qt::Edges edges) {
  const std::optional<Qt::CursorShape> shape = edges ? std::optional(resize_cursor(edges)) : std::nullopt;
  if (shape == resize_cursor_)
    return;
  // The engine sets the cursor of its own widget from the page; the override stands in front of it.
  if (!shape)
    QGuiApplication::restoreOverrideCursor();
  else if (resize_cursor_)
    QGuiApplication::changeOverrideCursor(*shape);
  else
    QGuiApplication::setOverrideCursor(*shape);
  resize_cursor_ = shape;
}

void AppWindow::showEvent(QShowEvent* event) {
  visible_ = true;
  QWidget::showEvent(event);
}

void AppWindow::hideEvent(QHideEvent* event) {
  visible_ = false;
  show_resize_cursor({});
  QWidget::hideEvent(event);
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    if (event->type() == QEvent::ChildAdded)
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
        child->installEventFilter(this);
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress)
    if (const auto* mouse = static_cast<const QMouseEvent*>(event); mouse->button() == Qt::LeftButton)
      pressed_at_ = mouse->globalPosition().toPoint();
  // Pages are laid out for their window's size: the zoom stays at 1. A resizable window's border strips take the
  // presses that resize it.
  return zooms(*event) || (resizable_ && takes_for_resizing(*event));
}

void AppWindow::closeEvent(QCloseEvent* event) {
  if (!close_handler_)
    return QWidget::closeEvent(event);
  event->ignore();
  close_handler_();
}

void AppWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (centred_at_ && pos() == *centred_at_)
    center_on_screen();
}

void AppWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  const qreal ratio = devicePixelRatioF();
  emit moved(QPoint(qRound(event->pos().x() * ratio), qRound(event->pos().y() * ratio)));
}

} // namespace quorvella::shell
