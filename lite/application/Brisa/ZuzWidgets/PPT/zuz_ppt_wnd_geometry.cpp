// Where the courseware goes: the aspect-ratio fit of the courseware area, the followed player window, the standalone
// whiteboard window over a native courseware, and the share rectangle.

#include <QVBoxLayout>

#include "lite/application/Brisa/ZuzWidgets/PPT/zuz_ppt_wnd_modle_ctrl.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/ui/behaviours/hollow_out.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_control.h"

namespace {

using BaseLib::PlatformUtil::SetWinPosFlags;
using BaseLib::PlatformUtil::SetWinPosRawEnum;

// Windows of other programs are moved this far left, off the screen, when they are not to be seen.
constexpr int kParkedX = -10000;
// Compared for equality, so only exactly -1 means that there is no ratio; other negative values
// fall under the unknown ones.
constexpr double kNoAspectRatio = -1;
// A ratio below this is taken as unknown. That covers 0 as well as square and upright pages, while
// 4:3, at about 1.33, lies above it.
constexpr double kSmallestScale = 1.2;
constexpr double kFourByThree = 4.0 / 3.0;
constexpr double kSixteenByNine = 16.0 / 9.0;
constexpr int kGuessDelayMs = 2500;
constexpr int kBlock = 16;  // The fitted width is whole blocks of device pixels, so that encoders take it as it is.

// Parking changes only the position and leaves size, stacking order and activation alone.
constexpr SetWinPosFlags kParkFlags =
    SetWinPosRawEnum::kNoSize | SetWinPosRawEnum::kNoZOrder | SetWinPosRawEnum::kNoActivate;
// Changes only the stacking order, so the coordinates passed along with it are ignored.
constexpr SetWinPosFlags kOrderFlags =
    SetWinPosRawEnum::kNoSize | SetWinPosRawEnum::kNoMove | SetWinPosRawEnum::kNoActivate;
// Following sets position, size and order together, but must not take the focus from the
// classroom.
constexpr unsigned kFollowFlags = static_cast<unsigned>(SetWinPosRawEnum::kNoActivate);

CZuzHwnd Hwnd(uint64_t window) { return CZuzHwnd{static_cast<uintptr_t>(window)}; }

void Park(uint64_t window) { BaseLib::PlatformUtil::SetWindowPos(Hwnd(window), {}, kParkedX, 0, 0, 0, kParkFlags); }

}  // namespace

// Scales the top left corner and the distance between the corners, each cut towards zero. QRect's
// right edge is left + width - 1, so a rectangle 100 wide becomes 199 wide at a factor of 2, not
// 200.
void MyScalRect(float factor, QRect* rect) {
  if (!rect) return;
  const int left = static_cast<int>(static_cast<float>(rect->left()) * factor);
  const int top = static_cast<int>(static_cast<float>(rect->top()) * factor);
  const int right = static_cast<int>(static_cast<float>(rect->right() - rect->left()) * factor) + left;
  const int bottom = static_cast<int>(static_cast<float>(rect->bottom() - rect->top()) * factor) + top;
  *rect = QRect(QPoint(left, top), QPoint(right, bottom));
}

// A handle of 0 stands for no window. An embedded frame takes precedence: while one is set, the
// followed handle is not stored and the hole is closed.
void ZuzPPTWndModleCtrl::SyncWndPosition(uint64_t followed, uint64_t back, bool, bool force) {
  if (m_hPPTBackWnd) BaseLib::PlatformUtil::ShowWindow(Hwnd(m_hPPTBackWnd), BaseLib::PlatformUtil::kHide);
  m_bForceSyncPos = force;
  if (!back && m_hPPTBackWnd) Park(m_hPPTBackWnd);
  if (m_ptrZuzWboardCtrl) {
    if (m_ptrWboardToolBar) m_ptrWboardToolBar->AttachWhiteBoard(m_ptrZuzWboardCtrl);
    // Hidden while its place changes; following a player shows it again in its own window.
    m_ptrZuzWboardCtrl->hide();
  }
  // Replaced only now, because the hiding and parking above are meant for the previous back
  // window.
  m_hPPTBackWnd = back;
  if (!m_spSyncCtrl) {
    m_hSyncWnd = followed;
    if (followed) {
      // The player shows through the hole that the stack leaves in the classroom window.
      ShowWboardFramInStandAlongWndAtTopOfSyncWndMode(true);
      Zuz::UIUtil::HollowOutByWidget(m_pPPTAreaStackWidget);
      // Comes after the standalone window has been made, since the player is placed directly below
      // it.
      UpdateSyncWndPos();
      return;
    }
  }
  Zuz::UIUtil::RecoverHollowOut(m_pPPTAreaStackWidget);
  UpdateSyncWndPos();
}

// Moves the whiteboard between the courseware stack and a window of its own above the classroom. A
// whiteboard in the stack could not lie over a followed player, which is a separate window under
// the classroom.
void ZuzPPTWndModleCtrl::ShowWboardFramInStandAlongWndAtTopOfSyncWndMode(bool show) {
  ZUZ_REQUIRE(m_ptrZuzWboardCtrl);
  ZUZ_REQUIRE(m_SelfRootWnd);
  // Another kind of root window is reported but still served; only the link to its state changes
  // is then missing.
  auto* root = qobject_cast<CZuzRootWindowWidget*>(m_SelfRootWnd.data());
  if (!root) ZUZ_REPORT(FaultCheck, "pRootWnd");

  if (!show) {
    if (m_pWoboardTopMostWin) {
      if (ZUZ_CHECK_AS(FaultCheck, m_pPPTAreaStackWidget, "m_pPPTAreaStackWidget")) {
        // The board leaves the standalone window before that is deleted, because a deleted parent
        // takes its children along.
        m_pPPTAreaStackWidget->addWidget(m_ptrZuzWboardCtrl);
        m_ptrZuzWboardCtrl->show();
        m_ptrZuzWboardCtrl->raise();
      }
      m_pWoboardTopMostWin->deleteLater();
      // Cleared at once although the deletion comes later, so that layouts in between no longer
      // place anything by the old window.
      m_pWoboardTopMostWin = nullptr;
    }
    if (root) disconnect(root, &CZuzRootWindowWidget::Signal_OnWindowShowOrStateChange, this, nullptr);
    return;
  }

  if (!m_pWoboardTopMostWin) {
    // A tool window of the classroom window, so that the window manager keeps it above the classroom.
    m_pWoboardTopMostWin = new QWidget(m_SelfRootWnd->window(), Qt::Tool | Qt::FramelessWindowHint);
    m_pWoboardTopMostWin->setObjectName(QStringLiteral("PPTStandaloneWboard"));
    if (BaseLib::Base::IsCurPlatformType_Mac()) {
      m_pWoboardTopMostWin->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
      m_pWoboardTopMostWin->setWindowFlag(Qt::NoDropShadowWindowHint);
    }
    m_pWoboardTopMostWin->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(m_pWoboardTopMostWin);
    layout->setContentsMargins(0, 0, 0, 0);
    BaseLib::PlatformUtil::SetWindowPos(Hwnd(m_pWoboardTopMostWin->winId()), Hwnd(m_SelfRootWnd->winId()), 0, 0, 0, 0,
                                        kOrderFlags);
    if (root) {
      connect(root, &CZuzRootWindowWidget::Signal_OnWindowShowOrStateChange, this,
              &ZuzPPTWndModleCtrl::OnRootWindowShowOrStateChange, Qt::UniqueConnection);
    }
  }
  Zuz::UIUtil::MoveSelfToNewParentWidget(m_ptrZuzWboardCtrl, m_pWoboardTopMostWin, true);
  m_ptrZuzWboardCtrl->show();
  // The board itself stays shown, and its window decides what is seen. A closed or disabled board
  // thus leaves no transparent window over the courseware.
  m_pWoboardTopMostWin->setVisible(m_ptrZuzWboardCtrl->IsOpenWBoardAndEnabled());
  // This runs again whenever a player is followed or a frame is set, and the unique connection
  // keeps the slot from running several times for one signal.
  connect(m_ptrZuzWboardCtrl, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, this,
          &ZuzPPTWndModleCtrl::OnWBoardOpenOrEnableChange, Qt::UniqueConnection);
}

// Hides the standalone whiteboard with a minimised classroom, and on return shows it only if the
// board is open and enabled.
void ZuzPPTWndModleCtrl::OnRootWindowShowOrStateChange(bool, bool isMinimized, bool) {
  if (!ZUZ_CHECK_POINTER(m_pWoboardTopMostWin)) return;
  m_pWoboardTopMostWin->setVisible(!isMinimized && m_ptrZuzWboardCtrl && m_ptrZuzWboardCtrl->IsOpenWBoardAndEnabled());
}

// An open and enabled board shows its window and a closed one hides it. Open but disabled is the
// case below: the window is left alone for now and the board is closed instead.
void ZuzPPTWndModleCtrl::OnWBoardOpenOrEnableChange(bool isOpen, bool isEnable) {
  if (isEnable || !isOpen) {
    if (ZUZ_CHECK_POINTER(m_pWoboardTopMostWin)) m_pWoboardTopMostWin->setVisible(isOpen && isEnable);
    return;
  }
  // An open board that may not be drawn on closes, so that the courseware under it takes the clicks.
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
    if (ZUZ_CHECK_POINTER(m_ptrZuzWboardCtrl)) m_ptrZuzWboardCtrl->OpenWBoard(false);
    if (ZUZ_CHECK_POINTER(m_ptrZuzWboardCtrl)) m_ptrZuzWboardCtrl->SelectToolToNothing();
  });
}

void ZuzPPTWndModleCtrl::SyncGFFrame(QWidget* frame, bool showWboardWindow, bool asNativeSubview) {
  if (!ZUZ_CHECK_POINTER(m_pPPTAreaStackWidget)) return;
  // Passing the frame that is already set does not take it out first.
  if (m_spSyncCtrl && m_spSyncCtrl != frame) Zuz::UIUtil::MoveFrameTo(m_spSyncCtrl, nullptr, false);
  // Set before the layout at the end, which chooses between the embedded frame and the followed
  // window by this pointer.
  m_spSyncCtrl = frame;
  if (frame) {
    frame->setFocus(Qt::OtherFocusReason);
    if (asNativeSubview) m_pPPTAreaStackWidget->installEventFilter(this);
    // The courseware lies under the whiteboard.
    m_pPPTAreaStackWidget->insertWidget(0, frame);
    frame->show();
    ShowWboardFramInStandAlongWndAtTopOfSyncWndMode(showWboardWindow);
    // A board that shares the stack must come back on top of the frame just inserted; one in its
    // own window already lies above.
    if (m_ptrZuzWboardCtrl && !m_pWoboardTopMostWin) m_ptrZuzWboardCtrl->raise();
  }
  if (!showWboardWindow && ZUZ_CHECK_POINTER(m_ptrZuzWboardCtrl))
    m_ptrZuzWboardCtrl->StayPenContentOnFrameWhenClose(frame);
  UpdateSyncWndPos();
}

void ZuzPPTWndModleCtrl::SetPPTScale(double scale) {
  // Tested first, because -1 is also below the smallest ratio and would otherwise count as
  // unknown.
  if (scale == kNoAspectRatio) {
    if (m_PPTScale == kNoAspectRatio) return;
    m_PPTScale = kNoAspectRatio;
    return UpdateSyncWndPos();
  }
  if (scale < kSmallestScale) {
    // An unknown ratio: 4:3 at once, then 16:9 from the next layout on, which most slides are.
    m_PPTScale = kFourByThree;
    BaseLib::Base::PostDelayInMainThread(this, kGuessDelayMs, [this] { GuessPPTScale(); });
    return;
  }
  // The same ratio again costs no layout.
  if (scale == m_PPTScale) return;
  m_PPTScale = scale;
  UpdateSyncWndPos();
}

// Only stores the ratio, so the courseware keeps its place until the next UpdateSyncWndPos().
void ZuzPPTWndModleCtrl::GuessPPTScale() { m_PPTScale = kSixteenByNine; }

// Shrinks the area to the largest fit in whole blocks, or leaves it alone without a ratio. It
// works in device pixels: at 16:9 and a device pixel ratio of 1.5, 1000x700 is 1500x1050, which
// gives 93 columns, 1488 wide and 837 high. The odd height becomes 838, and back in logical pixels
// the fit is 992x559. An area narrower than one block ends up with no size at all.
void ZuzPPTWndModleCtrl::ScaleFix16Pixel(QSize& size) {
  if (m_PPTScale == kNoAspectRatio) return;
  ZUZ_REQUIRE(m_PPTScale > 0);
  if (!ZUZ_CHECK_AS(RequireCheck, size.width() && size.height() > 0, "szFitSize.width() && szFitSize.height() > 0")) {
    return;
  }
  const double ratio = Zuz::UIUtil::GetDPIScaleValue(m_pPPTAreaStackWidget);
  const int pw = qRound(size.width() * ratio);
  const int ph = qRound(size.height() * ratio);
  // Whole 16-pixel columns that fit both the width and, at this ratio, the height.
  const int columns = std::min(pw / kBlock, static_cast<int>(ph * m_PPTScale * (1.0 / kBlock)));
  const int width = kBlock * columns;
  int height = static_cast<int>((kBlock / m_PPTScale) * columns);
  if (height % 2) {
    // Going down from a height of 1 would give 0 and a division by zero below, so it goes up to 2.
    if (height - 1 == 0) {
      height += 1;
    } else {
      const double below = std::abs(double(width) / (height - 1) - m_PPTScale);
      const double above = std::abs(double(width) / (height + 1) - m_PPTScale);
      // Takes the even neighbour whose ratio is closer, and the smaller one on a tie.
      height += above < below ? 1 : -1;
    }
  }
  const double after = Zuz::UIUtil::GetDPIScaleValue(m_pPPTAreaStackWidget);
  size = QSize(qRound(width / after), qRound(height / after));
}

// The one place where a layout is worked out: first the margins that centre the courseware, then
// the standalone whiteboard over it, then either the embedded frame or the followed window. It can
// be called repeatedly, since it computes everything from the current sizes.
void ZuzPPTWndModleCtrl::UpdateSyncWndPos() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pBottomRightLayout && m_pPPTAreaStackWidget && m_SelfRootWnd,
                    "m_pBottomRightLayout && m_pPPTAreaStackWidget && m_SelfRootWnd")) {
    return;
  }
  if (!m_pPPTAreaStackWidget->isVisible() || !m_SelfRootWnd->isVisible() || m_SelfRootWnd->isMinimized()) {
    // Without a visible classroom there is no hole to show the player through, so with a back
    // window set the player is moved off the screen.
    if (m_hPPTBackWnd && m_hSyncWnd) Park(m_hSyncWnd);
    return;
  }
  const QSize area = m_pCoursewareArea ? m_pCoursewareArea->size() : QSize();
  QSize fit = area;
  ScaleFix16Pixel(fit);
  const int spareWidth = std::max(0, area.width() - fit.width());
  const int spareHeight = std::max(0, area.height() - fit.height());
  const int left = qRound(spareWidth * 0.5);
  const int top = qRound(spareHeight * 0.5);
  // The right and bottom margins take what the halves leave, so the sum is exact: 5 spare pixels
  // become 3 on the left and 2 on the right.
  m_pBottomRightLayout->setContentsMargins(left, top, spareWidth - left, spareHeight - top);
  m_pBottomRightLayout->update();

  if (m_pWoboardTopMostWin && m_pTopLayout) {
    // The courseware area begins below the top layout, so that layout's height is added to the top
    // margin.
    const QPoint origin = mapToGlobal(QPoint(left, m_pTopLayout->geometry().height() + top));
    m_pWoboardTopMostWin->setGeometry(QRect(origin, fit));
    BaseLib::PlatformUtil::SetWindowPos(Hwnd(m_pWoboardTopMostWin->winId()), Hwnd(m_SelfRootWnd->winId()), 0, 0, 0, 0,
                                        kOrderFlags);
  }
  // An embedded frame moves with the stack through the margins set above and needs no position on
  // the screen.
  if (m_spSyncCtrl) {
    m_spSyncCtrl->show();
    return;
  }
  if (!m_hSyncWnd) return;

  // The followed window is placed in device pixels, on the screen, below the standalone whiteboard or else below the
  // classroom window, whose hole shows it.
  const float ratio = static_cast<float>(m_SelfRootWnd->devicePixelRatioF());
  const QWidget* areaWidget = m_pCoursewareArea ? m_pCoursewareArea.data() : static_cast<QWidget*>(this);
  const QPoint areaOrigin = areaWidget->mapToGlobal(QPoint(0, 0)) + QPoint(left, top);
  const CZuzHwnd rootHwnd = Hwnd(m_SelfRootWnd->winId());
  const QPoint frame = BaseLib::PlatformUtil::GetWindowRect(rootHwnd, false).topLeft();
  const QPoint rootOrigin = m_SelfRootWnd->mapToGlobal(QPoint(0, 0));
  // Starts from the classroom's position in device pixels and adds the scaled way from there to
  // the area. At a ratio of 1.5, with the area at 1300, the classroom at 1200 and its device
  // position at 1920, x is 1950 + 1920 - 1800 = 2070. Scaling 1300 alone would miss it where the
  // screens' logical and device origins differ.
  const int x = qRound(areaOrigin.x() * ratio) + frame.x() - qRound(rootOrigin.x() * ratio);
  const int y = qRound(areaOrigin.y() * ratio) + frame.y() - qRound(rootOrigin.y() * ratio);
  const CZuzHwnd after = m_pWoboardTopMostWin ? Hwnd(m_pWoboardTopMostWin->winId()) : rootHwnd;
  Zuz::Misc::AsyncSetWindowLatestPos(Hwnd(m_hSyncWnd), after, x, y, qRound(fit.width() * ratio),
                                     qRound(fit.height() * ratio), kFollowFlags);
  const auto followed = static_cast<platform::desktop::WindowId>(m_hSyncWnd);
  // A minimised player would not show in the hole, so it is restored once its place has been
  // requested.
  if (platform::desktop::IsWindowMinimized(followed)) platform::desktop::RestoreWindow(followed);
}

// In logical pixels on the screen, and empty if there is no stack.
QRect ZuzPPTWndModleCtrl::GetPPTShareRect() {
  ZUZ_REQUIRE(m_pPPTAreaStackWidget, {});
  return {m_pPPTAreaStackWidget->mapToGlobal(QPoint(0, 0)), m_pPPTAreaStackWidget->size()};
}

void ZuzPPTWndModleCtrl::OnTopWindowPosChanged(QEvent* event) {
  QWidget* top = parentWidget();
  if (event->type() == QEvent::Move && top) {
    // As the parent itself maps its own position.
    const QPoint origin = top->mapToGlobal(top->pos());
    const QRect rect(origin, top->size());
    // A move that leaves the rectangle unchanged is skipped, unless SyncWndPosition() asked for
    // forced following. Events of other types skip this test and lead to a layout each time.
    if (rect == m_rcLastTopWnd && !m_bForceSyncPos) return;
    m_rcLastTopWnd = rect;
  }
  BaseLib::Debug::ZuzWriteLogRaw(__FILE__, __LINE__, __func__, BaseLib::Debug::LOG_LEVEL_INFO, QStringLiteral("PPT"),
                                 QStringLiteral("OnTopWindowPosChanged message:%1").arg(int(event->type())));
  UpdateSyncWndPos();
}
