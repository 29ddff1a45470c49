// Dragging, the signals that report on the window, and hiding when the pointer leaves.

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/platform/window_util.h"

using BaseLib::Base::PostDelayInMainThread;

namespace {

// How far below its top edge a restored window hangs from the pointer.
constexpr int kRestoredGripY = 20;
constexpr int kRepaintAfterStateChangeMs = 500;

constexpr int kHideAfterFocusOutMs = 700;
constexpr int kHideAfterLeaveMs = 500;
constexpr int kPointerCheckMs = 800;
constexpr int kPointerSlack = 49;

// True only if the size reaches the screen's in both directions. On a 1920x1080 screen 2000x1000
// grows to 2000x1080 in expandedTo(), differs from itself and gives false.
bool CoversPrimaryScreen(QSize size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen && size.expandedTo(screen->size()) == size;
}

}  // namespace

// Sees the events of this window, of its title strip and of the window it sticks to. It returns
// false throughout, so the watched object still handles its event. A mouse event that the strip
// leaves unhandled travels on to this window and arrives here a second time with onTitle false,
// which is why a double click acts only when onTitle is true.
bool CZuzRootWindowWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pStickToWin) {
    OnStickWndEventFilter(*event);
    return false;
  }
  const bool onTitle = watched == m_TopNCAreaParent;
  if (onTitle) event->ignore();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      OnMouseEvent(static_cast<QMouseEvent&>(*event), onTitle);
      break;
    default:
      if (watched == this) OnOwnEvent(*event);
  }
  return false;
}

void CZuzRootWindowWidget::OnMouseEvent(QMouseEvent& event, bool onTitle) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      // A window that fills the screen can be dragged by its title only; DragTo() then restores it
      // first.
      if (event.button() == Qt::LeftButton && ((m_dragAnywhere && !FillsScreen()) || (m_dragByTitle && onTitle))) {
        m_isPressed = true;
        // The offset is taken from the frame because move() places the frame of a top-level
        // window. Pressed at (510, 310) with the frame at (500, 300), it is (10, 10), and a
        // pointer at (600, 400) later puts the frame at (590, 390).
        m_dragOffset = event.globalPos() - frameGeometry().topLeft();
        event.accept();
      }
      if (m_focusOnPress) setFocus(Qt::MouseFocusReason);
      break;
    case QEvent::MouseButtonRelease:
      m_isPressed = false;
      break;
    case QEvent::MouseButtonDblClick:
      if (onTitle && m_maxButton && m_maxButton->isVisible()) onMaxOrNormal_onDock();
      break;
    default:
      // A docked window stays where its host has it, and off the desktop a window that covers the
      // primary screen does not move either.
      if (!m_isPressed || m_nowIsDockingToHost || (!IsDesktop() && CoversPrimaryScreen(size()))) break;
      DragTo(event.globalPos());
      event.accept();
  }
}

void CZuzRootWindowWidget::DragTo(QPoint pointer) {
  if (FillsScreen()) return RestoreForDrag();
  if (!m_dragOffset) return;
  const QPoint target = pointer - *m_dragOffset;
  const bool stuck = m_stickToWinMode == StickToWin_Snap && m_isStuckToWin && m_pStickToWin;
  // While the window is stuck, the snapping call goes first, and the plain move follows only if it
  // returns false.
  if (!stuck || !IsMyPosNearStickWndOrMoveNearToStickWnd(&target, nullptr, false)) move(target);
}

void CZuzRootWindowWidget::RestoreForDrag() {
  const QSize restored = normalGeometry().isValid() ? normalGeometry().size() : size();
  setWindowState(Qt::WindowNoState);
  // The window manager answers later, and a move before that would ask for the maximised size again.
  resize(restored);
  // With no offset DragTo() ignores pointer moves until the posted call sets a new one. A window
  // restored to a width of 800 then gets (400, 20), so the pointer holds the middle of its top
  // edge.
  m_dragOffset.reset();
  PostDelayInMainThread(this, 1, [this, restored] { m_dragOffset = QPoint(restored.width() / 2, kRestoredGripY); });
}

void CZuzRootWindowWidget::OnOwnEvent(const QEvent& event) {
  switch (event.type()) {
    case QEvent::Paint:
    case QEvent::Polish:
      setWidgetBorderless();
      break;
    case QEvent::ChildAdded:
      ZUZ_CHECK(m_mainLayout == layout());
      break;
    case QEvent::StyleChange:
      if (m_TopNCAreaParent) m_TopNCAreaParent->setStyleSheet({});
      break;
    case QEvent::Move:
      // A move goes on into the resize case on purpose: both emit the frame's rectangle, and the
      // flag is true only for a resize.
      UpdateStuckState(static_cast<const QMoveEvent&>(event));
      [[fallthrough]];
    case QEvent::Resize:
      emit Signal_OnWindowRectChange(frameGeometry(), event.type() == QEvent::Resize);
      break;
    case QEvent::Show:
      setWidgetBorderless();
      if (isWindow() && windowTitle().isEmpty()) {
        BaseLib::PlatformUtil::SetWindowTextW({NativeHandle()}, BaseLib::Core::GetAppFullChineseName());
      }
      // Closes a stretch still open from an earlier Show, so that a second Show without a Hide
      // neither loses time nor counts it twice.
      StopShownClock();
      m_showStartTick = Util::Time::GetTickCount64();
      emit Signal_OnWindowShowOrStateChange(true, isMinimized(), isMaximized());
      break;
    case QEvent::Hide:
      StopShownClock();
      emit Signal_OnWindowShowOrStateChange(false, isMinimized(), isMaximized());
      break;
    case QEvent::LayoutRequest:
      if (m_sizeFitMainLayout && ZUZ_CHECK_POINTER(m_mainLayout)) setFixedSize(m_mainLayout->sizeHint());
      break;
    case QEvent::WindowStateChange:
      // The filter runs before changeEvent(), so listeners hear of the new state before the
      // margins are recomputed there.
      emit Signal_OnWindowShowOrStateChange(isVisible(), isMinimized(), isMaximized());
      SetMaxBtnStateAsWindowState();
      break;
    default:
      break;
  }
}

void CZuzRootWindowWidget::StopShownClock() {
  // Zero means that no stretch is open. With a start of 5000, a stop at 8000 adds 3000, and a
  // clock that now reads 4000 adds nothing.
  if (m_showStartTick == 0) return;
  // The wall clock may have been set back.
  m_totalShowMs += std::max(Util::Time::GetTickCount64(), m_showStartTick) - m_showStartTick;
  m_showStartTick = 0;
}

void CZuzRootWindowWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange) {
    m_windowText = windowTitle();
    SetRootWinTitleElidedText(m_windowText);
  } else if (event->type() == QEvent::WindowStateChange) {
    CheckMaxButton(FillsScreen());
    // The margins depend on the state, which the window manager may report after the new size.
    UpdateWinLayoutPos();
    PostDelayInMainThread(this, kRepaintAfterStateChangeMs, [this] { update(GetHighlightTopArea()); });
  }
  ZuzCustomDialogBase::changeEvent(event);
}

void CZuzRootWindowWidget::resizeEvent(QResizeEvent* event) {
  ZUZ_REQUIRE(event);
  UpdateWinLayoutPos();
  ZuzCustomDialogBase::resizeEvent(event);
  if (IsDesktop()) return;
  const QScreen* pScreen = QGuiApplication::primaryScreen();
  ZUZ_REQUIRE(pScreen);
  // A window larger than the screen in either direction is fixed to the whole screen: 2000x1000 on
  // 1920x1080 becomes 1920x1080, not 1920x1000. The resize this causes passes the test, so it does
  // not repeat.
  if (event->size().boundedTo(pScreen->size()) != event->size()) setFixedSize(pScreen->size());
}

// The change of size forces a new layout.
void CZuzRootWindowWidget::onLogicalDotsPerInchChanged(double) {
  const QSize former = size();
  resize(former - QSize(1, 1));
  resize(former);
}

void CZuzRootWindowWidget::showEvent(QShowEvent* event) {
  if (m_autoHidePopup) WatchPointerWhileShown();
  if (!IsDesktop() && property("full_screen").toBool()) showFullScreen();
  ZuzCustomDialogBase::showEvent(event);
}

void CZuzRootWindowWidget::focusOutEvent(QFocusEvent* event) {
  CheckNeedHideWinNowAndIn(kHideAfterFocusOutMs);
  ZuzCustomDialogBase::focusOutEvent(event);
}

void CZuzRootWindowWidget::leaveEvent(QEvent* event) {
  CheckNeedHideWinNowAndIn(kHideAfterLeaveMs);
  ZuzCustomDialogBase::leaveEvent(event);
}

// Both sides are in screen coordinates only while this is a top-level window, since geometry() of
// a child is relative to its parent.
bool CZuzRootWindowWidget::IsMousePosInWndArea() const { return geometry().contains(QCursor::pos()); }

void CZuzRootWindowWidget::CheckNeedHideWin() {
  if (!m_autoHidePopup) return;
  // Someone who drags a slider may well stray outside.
  const bool inUse = QApplication::mouseButtons().testFlag(Qt::LeftButton) && isAncestorOf(QApplication::focusWidget());
  if (!inUse && !IsMousePosInWndArea()) hide();
}

void CZuzRootWindowWidget::CheckNeedHideWinNowAndIn(int milliseconds) {
  if (!m_autoHidePopup) return;
  CheckNeedHideWin();
  // The second look catches a pointer that was still inside at the first, or a drag with the left
  // button that was still going on.
  PostDelayInMainThread(this, milliseconds, [this] { CheckNeedHideWin(); });
}

// A popup that the pointer never enters gets no leave event.
void CZuzRootWindowWidget::WatchPointerWhileShown() {
  BaseLib::Base::SetTimer(this, m_popupCheckTimer, kPointerCheckMs, [this, start = QCursor::pos()] {
    const QPoint moved = QCursor::pos() - start;
    // The larger of the two distances counts: (49, 49) leaves the popup alone and (50, 0) has it
    // checked. A popup that opened away from a resting pointer therefore stays.
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) > kPointerSlack) CheckNeedHideWin();
    if (!m_autoHidePopup || !isVisible()) BaseLib::Base::EraseTimer(m_popupCheckTimer);
  });
}
