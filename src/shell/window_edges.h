#pragma once
// The resize strips along a frameless window's border: which edges a point is on, the cursor they show, and the
// geometry a drag of them asks for when the program resizes the window itself.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace quorvella::shell {

// How far in from the border a press resizes the window.
inline constexpr int resize_strip = 6;
// How far along the border from a corner a press on the strip takes both edges: a corner is hard to hit otherwise.
inline constexpr int resize_corner = 16;

// The edges that a press at `point` (in the window's own coordinates) would drag; none away from the border.
Qt::Edges edges_at(QPoint point, QSize size);
// The cursor over `edges` (not empty).
Qt::CursorShape resize_cursor(Qt::Edges edges);
// The window's rectangle after its `edges` were dragged by `delta` from `start`, within `min` and `max`: the
// opposite edges stay where they were.
QRect resized_geometry(const QRect& start, Qt::Edges edges, QPoint delta, QSize min, QSize max);

} // namespace quorvella::shell
