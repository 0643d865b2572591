/*
 * Checks the arithmetic behind resizing a window by its border. A point in the window's own
 * coordinates becomes a set of Qt edges, and such a set selects the cursor and decides which sides
 * a drag moves. The tests work on plain points, sizes and rectangles, so no window has to be
 * shown.
 */
#include "shell/window_edges.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace quorvella::shell {
namespace {

// Valid points run from 0 to 389 across and from 0 to 719 down; the border numbers in the table of
// points depend on this size.
constexpr QSize window(390, 720);

std::string edge_names(Qt::Edges edges) {
  std::string names;
  // The order here fixes the names that the expectations must use: the top-right corner is
  // "top+right", not "right+top".
  for (const auto& [edge, name] : {std::pair{Qt::LeftEdge, "left"}, std::pair{Qt::TopEdge, "top"},
                                   std::pair{Qt::RightEdge, "right"}, std::pair{Qt::BottomEdge, "bottom"}})
    if (edges & edge)
      names += names.empty() ? name : std::string("+") + name;
  return names.empty() ? "none" : names;
}

TEST(WindowEdges, OnlyTheBorderStripsResizeAndTheirCornersReachFurtherAlongTheBorder) {
  struct Case {
    const char* where;
    QPoint point;
    const char* edges;
  };
  // The left strip covers x 0 to 5 and the right one 384 to 389, six pixels each. A corner reaches
  // 16 pixels along the border: on the right border y 704 is 720 - 16 and counts as the corner,
  // while 703 gives the right edge alone. The point 10,10 lies within that reach on both axes but
  // on no strip, so it resizes nothing.
  const Case cases[] = {
      {"the middle", {195, 360}, "none"},
      {"just inside the left strip", {6, 360}, "none"},
      {"just inside the right strip", {383, 360}, "none"},
      {"the header below the top strip", {195, 6}, "none"},
      {"just above the bottom strip", {195, 713}, "none"},
      {"the left border", {0, 360}, "left"},
      {"the left strip's inner line", {5, 360}, "left"},
      {"the right strip's inner line", {384, 360}, "right"},
      {"the right border", {389, 360}, "right"},
      {"the top border", {195, 0}, "top"},
      {"the bottom border", {195, 719}, "bottom"},
      {"the top-left corner", {0, 0}, "left+top"},
      {"the bottom-right corner", {389, 719}, "right+bottom"},
      {"the top-right corner", {389, 0}, "top+right"},
      {"the bottom-left corner", {0, 719}, "left+bottom"},
      {"the right strip at the end of the corner's reach", {389, 704}, "right+bottom"},
      {"the right strip past the corner's reach", {389, 703}, "right"},
      {"the bottom strip at the end of the corner's reach", {374, 719}, "right+bottom"},
      {"the bottom strip past the corner's reach", {373, 719}, "bottom"},
      {"near the corner but on no strip", {10, 10}, "none"},
      {"left of the window", {-1, 360}, "none"},
      {"right of the window", {390, 360}, "none"},
      {"below the window", {195, 720}, "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(edge_names(edges_at(c.point, window)), c.edges) << c.where;
}

TEST(WindowEdges, EachEdgeAndCornerShowsItsResizeCursor) {
  // SizeFDiagCursor points along the diagonal from top left to bottom right, SizeBDiagCursor along
  // the other, so opposite corners share a cursor.
  const std::pair<Qt::Edges, Qt::CursorShape> cases[] = {
      {Qt::LeftEdge, Qt::SizeHorCursor},
      {Qt::RightEdge, Qt::SizeHorCursor},
      {Qt::TopEdge, Qt::SizeVerCursor},
      {Qt::BottomEdge, Qt::SizeVerCursor},
      {Qt::LeftEdge | Qt::TopEdge, Qt::SizeFDiagCursor},
      {Qt::RightEdge | Qt::BottomEdge, Qt::SizeFDiagCursor},
      {Qt::RightEdge | Qt::TopEdge, Qt::SizeBDiagCursor},
      {Qt::LeftEdge | Qt::BottomEdge, Qt::SizeBDiagCursor},
  };
  for (const auto& [edges, cursor] : cases)
    EXPECT_EQ(resize_cursor(edges), cursor) << edge_names(edges);
}

TEST(WindowEdges, ADragMovesOnlyThePressedEdgesAndStopsAtTheBounds) {
  // The right side lies at 100 + 390 = 490 and the bottom at 50 + 720 = 770; these stay fixed when
  // the left or top edge is dragged.
  const QRect start(100, 50, 390, 720);
  const QSize min(340, 520);
  // QWIDGETSIZE_MAX is Qt's default maximum for a widget, so it stands for no limit.
  const QSize none(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  struct Case {
    const char* name;
    Qt::Edges edges;
    QPoint delta;
    QSize max;
    QRect geometry;
  };
  // The size is bounded first and the position follows from it. Dragging left by 300 asks for a
  // width of 90, which is held at 340, so x becomes 490 - 340 = 150 and not 400. With a maximum of
  // 420, dragging by -100 asks for 490 and gives x = 490 - 420 = 70. The part of the delta across
  // an edge is ignored: the first case moves 40 down and keeps the height.
  const Case cases[] = {
      {"right wider", Qt::RightEdge, {150, 40}, none, {100, 50, 540, 720}},
      {"bottom taller, far past any screen", Qt::BottomEdge, {0, 5000}, none, {100, 50, 390, 5720}},
      {"corner both ways", Qt::RightEdge | Qt::BottomEdge, {-20, 30}, none, {100, 50, 370, 750}},
      {"right below the minimum", Qt::RightEdge, {-200, 0}, none, {100, 50, 340, 720}},
      {"corner below the minimum", Qt::RightEdge | Qt::BottomEdge, {-500, -500}, none, {100, 50, 340, 520}},
      // Dragging the left or top edge keeps the right or bottom edge in place, at the bound too.
      {"left wider", Qt::LeftEdge, {-60, 0}, none, {40, 50, 450, 720}},
      {"left below the minimum", Qt::LeftEdge, {300, 0}, none, {150, 50, 340, 720}},
      {"top below the minimum", Qt::TopEdge, {0, 400}, none, {100, 250, 390, 520}},
      {"top-left corner", Qt::LeftEdge | Qt::TopEdge, {-10, -20}, none, {90, 30, 400, 740}},
      {"up to a maximum", Qt::RightEdge | Qt::BottomEdge, {100, 100}, {420, 800}, {100, 50, 420, 800}},
      {"left up to a maximum", Qt::LeftEdge, {-100, 0}, {420, 800}, {70, 50, 420, 720}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resized_geometry(start, c.edges, c.delta, min, c.max), c.geometry) << c.name;
}

} // namespace
} // namespace quorvella::shell
