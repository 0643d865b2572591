#pragma once
// Window and monitor geometry in physical pixels. Qt places windows in device-independent pixels; on X11 a
// screen keeps its physical origin and scales by its ratio from there.
#include "core/app/shell.h"

#include <QPoint>
#include <QRect>
#include <vector>

class QScreen;
class QWidget;

namespace quorvella::shell {

app::PixelRect physical_rect(const QRect& logical, const QScreen* screen);
std::vector<app::PixelRect> physical_monitors();
// The window's outer rectangle, frame included.
app::PixelRect physical_outer_geometry(const QWidget& window);
// The logical top-left corner for a physical one, by the screen that holds the point (else the primary one).
QPoint logical_position(QPoint physical);

} // namespace quorvella::shell
