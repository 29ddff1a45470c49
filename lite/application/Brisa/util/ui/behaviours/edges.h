#pragma once

#include <QRect>

// The edges and corners by which a rectangle is resized.
namespace Zuz::UIUtil {

// The sides of `inner` beyond which the point lies.
inline Qt::Edges EdgesOutside(const QRect& inner, QPoint point) {
  Qt::Edges edges;
  if (point.x() < inner.left()) {
    edges |= Qt::LeftEdge;
  } else if (point.x() > inner.right()) {
    edges |= Qt::RightEdge;
  }
  if (point.y() < inner.top()) {
    edges |= Qt::TopEdge;
  } else if (point.y() > inner.bottom()) {
    edges |= Qt::BottomEdge;
  }
  return edges;
}

inline bool IsCorner(Qt::Edges edges) {
  return (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
}

inline Qt::CursorShape CursorFor(Qt::Edges edges) {
  if (!edges) return Qt::ArrowCursor;
  if (!IsCorner(edges)) return edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
  return edges.testFlag(Qt::LeftEdge) == edges.testFlag(Qt::TopEdge) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
}

}  // namespace Zuz::UIUtil
