/*
 * Converts between Qt's logical coordinates and physical pixels by scaling offsets from a screen's
 * origin, which is the same in both systems. The way back must first find the screen, and does so
 * by comparing the point with each screen's physical rectangle.
 */
#include "shell/physical_pixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace quorvella::shell {
namespace {

qreal ratio_of(const QScreen* screen) {
  return screen ? screen->devicePixelRatio() : 1.0;
}

QPoint origin_of(const QScreen* screen) {
  return screen ? screen->geometry().topLeft() : QPoint();
}

} // namespace

app::PixelRect physical_rect(const QRect& logical, const QScreen* screen) {
  const qreal ratio = ratio_of(screen);
  const QPoint origin = origin_of(screen);
  // With origin (1920,0) and ratio 1.5, logical (2120,100) is (200,100) from the origin, so it
  // becomes (2220,150).
  const QPoint top_left = origin + (logical.topLeft() - origin) * ratio;
  return {top_left.x(), top_left.y(), static_cast<int>(std::lround(logical.width() * ratio)),
          static_cast<int>(std::lround(logical.height() * ratio))};
}

std::vector<app::PixelRect> physical_monitors() {
  std::vector<app::PixelRect> out;
  for (const QScreen* screen : QGuiApplication::screens())
    out.push_back(physical_rect(screen->geometry(), screen));
  return out;
}

app::PixelRect physical_outer_geometry(const QWidget& window) {
  const QScreen* screen = window.windowHandle() ? window.windowHandle()->screen() : window.screen();
  return physical_rect(window.frameGeometry(), screen);
}

QPoint logical_position(QPoint physical) {
  const QScreen* holder = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const auto r = physical_rect(screen->geometry(), screen);
    if (QRect(r.x, r.y, r.width, r.height).contains(physical)) {
      holder = screen;
      break;
    }
  }
  // If no screen held the point, holder is still the primary one. A null holder gives ratio 1 and
  // origin (0,0), which returns the point unchanged.
  const qreal ratio = ratio_of(holder);
  const QPoint origin = origin_of(holder);
  return origin + (physical - origin) / ratio;
}

} // namespace quorvella::shell
