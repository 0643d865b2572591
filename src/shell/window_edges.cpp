/*
 * Turns a pointer position into the window edges a press would drag, and those edges into a cursor
 * and a new rectangle. It works on plain numbers and keeps no state: the edge flags from the first
 * function are the input of the other two.
 */
#include "shell/window_edges.h"

#include <algorithm>

namespace quorvella::shell {
namespace {

// The edges of one axis at `at` along a side of `length`: `low` within `reach` of 0, `high` within `reach` of the
// far end.
Qt::Edges axis_edges(int at, int length, int reach, Qt::Edge low, Qt::Edge high) {
  // The low edge is tested first, so a side shorter than twice the reach never yields both edges.
  if (at < reach)
    return low;
  if (at >= length - reach)
    return high;
  return {};
}

} // namespace

Qt::Edges edges_at(QPoint point, QSize size) {
  const QRect window(QPoint(0, 0), size);
  if (!window.contains(point))
    return {};
  // In a 100 by 100 window, (10, 3) is on the top strip and the corner reach adds the left edge,
  // as 10 < 16; (10, 10) is on no strip and gives none.
  const Qt::Edges horizontal = axis_edges(point.x(), size.width(), resize_strip, Qt::LeftEdge, Qt::RightEdge);
  const Qt::Edges vertical = axis_edges(point.y(), size.height(), resize_strip, Qt::TopEdge, Qt::BottomEdge);
  if (!horizontal && !vertical)
    return {};
  // On a strip near a corner the other axis reaches farther.
  return axis_edges(point.x(), size.width(), resize_corner, Qt::LeftEdge, Qt::RightEdge) |
         axis_edges(point.y(), size.height(), resize_corner, Qt::TopEdge, Qt::BottomEdge);
}

Qt::CursorShape resize_cursor(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical)
    return (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) ? Qt::SizeFDiagCursor
                                                                                                : Qt::SizeBDiagCursor;
  return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

QRect resized_geometry(const QRect& start, Qt::Edges edges, QPoint delta, QSize min, QSize max) {
  int left = start.x();
  int top = start.y();
  // One past the last pixel, unlike QRect::right(), so plain differences give the sizes.
  int right = start.x() + start.width();
  int bottom = start.y() + start.height();
  // The size is clamped, not the edge: x 100 and width 300 dragged right by 250, with a minimum of
  // 200, put left at 400 - 200 = 200.
  if (edges & Qt::LeftEdge)
    left = right - std::clamp(start.width() - delta.x(), min.width(), max.width());
  if (edges & Qt::RightEdge)
    right = left + std::clamp(start.width() + delta.x(), min.width(), max.width());
  if (edges & Qt::TopEdge)
    top = bottom - std::clamp(start.height() - delta.y(), min.height(), max.height());
  if (edges & Qt::BottomEdge)
    bottom = top + std::clamp(start.height() + delta.y(), min.height(), max.height());
  return {QPoint(left, top), QSize(right - left, bottom - top)};
}

} // namespace quorvella::shell
