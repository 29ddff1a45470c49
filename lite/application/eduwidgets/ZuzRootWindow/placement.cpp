/*
 * Keeps the window within reach by pulling it back into a screen's available area or centring it.
 * Where a point decides the screen and lies on none, the primary one serves instead.
 */
#include <QGuiApplication>
#include <QScreen>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

const QScreen* ScreenAtOrPrimary(QPoint point) {
  const QScreen* screen = QGuiApplication::screenAt(point);
  return screen ? screen : QGuiApplication::primaryScreen();
}

// Where a span starts once it is moved into [first, last]. If it is too long for that, its far end wins.
int MovedInside(int start, int length, int first, int last) {
  // For a range of 0 to 1919 and a length of 400, a start of 1700 becomes 1519 and a start of -30
  // becomes 0.
  return start + length - 1 > last ? last - length : std::max(start, first);
}

}  // namespace

void CZuzRootWindowWidget::EnsureWinPosInScreenArea(bool fitSize) {
  if (m_nowIsDockingToHost) return;
  const QScreen* pScreen = ScreenAtOrPrimary(geometry().center());
  ZUZ_REQUIRE(pScreen);
  const QRect area = pScreen->availableGeometry();
  // The size has to change first, because the move below uses the new width and height.
  if (fitSize) resize(size().boundedTo(area.size()));
  move(MovedInside(geometry().x(), width(), area.left(), area.right()),
       MovedInside(geometry().y(), height(), area.top(), area.bottom()));
}

void CZuzRootWindowWidget::MoveRootWinToScreenCenter() {
  const QScreen* target = IsDesktop() ? ScreenAtOrPrimary(QCursor::pos()) : screen();
  if (!target) return;
  const QRect area = target->availableGeometry();
  // The area's own origin is added because a second screen does not start at 0: an 800 wide window
  // on an area from 1920 to 3839 goes to x 2480.
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void CZuzRootWindowWidget::MoveToScreenPos(ScreenPos position) {
  if (position != ScreenPos_Center) return ZUZ_FAULT();
  const QRect frame = frameGeometry();
  const QScreen* pScreen = ScreenAtOrPrimary(frame.center());
  ZUZ_REQUIRE(pScreen);
  move(pScreen->availableVirtualGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}
