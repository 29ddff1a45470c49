/*
 * Decides whether another program's window is one to move and computes the rectangle that brings
 * it into the shared area. Both functions only compare and calculate; nothing here moves a window,
 * and an empty result from FitIntoArea asks for no move.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VirtualDesktopMode/window_fitting.h"

#include "lite/framework/edubase/edudebug/debug.h"

namespace virtual_desktop {
namespace {

// A window this close to a side of the area is taken in by it.
constexpr int kEdgeSnap = 10;

bool Contains(const QRect& outer, const QRect& inner) { return (outer & inner) == inner; }

}  // namespace

bool IsFittable(const QRect& window, const QString& title, const QRect& screen) {
  const auto near = [](int coordinate) {
    return coordinate >= -kFarthestFittedOrigin && coordinate <= kFarthestFittedOrigin;
  };
  if (!near(window.left()) || !near(window.top())) return false;
  if (window.width() < kSmallestFittedSide || window.height() < kSmallestFittedSide) return false;
  // Size alone counts here, not position. On a 1920x1080 screen a 1936x1056 window is still
  // fittable, because its height falls short.
  const bool coversScreen = window.width() >= screen.width() && window.height() >= screen.height();
  return !coversScreen || title.contains("PowerPoint") || title.contains("WPS");
}

std::optional<QRect> FitIntoArea(const QRect& window, const QRect& area) {
  if (Contains(area, window)) return std::nullopt;
  QRect target = window;
  if (target.top() <= area.top()) target.moveTop(area.top() + 1);
  if (target.left() < area.left() + kEdgeSnap) target.moveLeft(area.left() + 1);
  // With an area from 100 to 899, a window from 600 to 999 has overshoot 999 - 899 + 2 = 102 and
  // slides to 498..897. One from 101 to 1000 has no room to slide and is cut to 101..889.
  if (target.right() > area.right() - kEdgeSnap) {
    const int overshoot = target.right() - area.right() + 2;
    if (target.left() - overshoot > area.left()) {
      target.translate(-overshoot, 0);
    } else {
      target.setLeft(area.left() + 1);
      target.setRight(area.right() - kEdgeSnap);
    }
  }
  if (target.width() + 3 > area.width()) {
    target.setLeft(area.left() + 1);
    target.setRight(area.right());
  }
  // A window of fitting height that reaches below the area keeps its bottom.
  if (target.height() + 2 > area.height()) {
    target.setTop(area.top() + 1);
    target.setBottom(area.bottom() + 3);
  }
  if (target.left() > target.right() || target.top() > target.bottom()) {
    ZUZ_FAULT();
    target = QRect(QPoint(area.left() + 1, area.top() + 1), QPoint(area.right() - 2, area.bottom() - 2));
  }
  // A window already placed can still reach below the area and so fail the first test. It comes
  // out unchanged here, and repeated calls do not move it again.
  if (target == window) return std::nullopt;
  return target;
}

}  // namespace virtual_desktop
