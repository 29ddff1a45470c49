/*
 * Switches the teacher's toolbar between three places: docked in the classroom window, folded
 * under its title bar, or floating in a window of its own during screen sharing.
 * SetToolBarShowMode makes each change by undoing the old mode, moving the one toolbar widget into
 * its new parent, and only then deleting the old container. The folded and floating modes follow
 * the mouse through event filters backed by one-second timers, and both depend on m_ShowState. The
 * folder popups are built separately, and the one opened last keeps the floating window from
 * collapsing while it is visible.
 */
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/TeacherToolbar/TopTeacherToolbarControlle/top_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/class_time.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/task/clock.h"

namespace {

constexpr QSize kExpandedSize{700, 83};
constexpr QSize kCollapsedSize{160, 28};
constexpr int kDockedTopArea = 50;
constexpr int kTitleHeight = 28;
constexpr int kFoldedHeight = 47;
// Period of both mouse polls, the folded one and the floating one, so a missed Enter or Leave is
// made good within about a second.
constexpr int kMouseCheckMs = 1000;
constexpr int kEnterLeaveSpacingMs = 500;
constexpr int kGeometryAnimationMs = 100;
// Distances from the top centre of the screen, both inclusive, within which the floating window
// snaps back to it when it changes size.
constexpr int kSnapCentreX = 119;
constexpr int kSnapTop = 99;
// Margin added at the left, top and right of the floating window when IsPopupFrameShowed tests the
// cursor; kHoldBelow is the margin at the bottom.
constexpr int kHoldLeft = 40;
constexpr int kHoldBelow = 100;
constexpr int kFolderGridSpacing = 5;
constexpr int kMarketMargin = 8;
constexpr int kMarketSpacing = 4;
// A stored 1 selects the folded mode. The spelling is part of the key, so correcting it would lose
// the stored choice.
constexpr char kFoldedKey[] = "gloabl_int_teacherToolBarFolded";

// The window gets no parent here, so OnHostFrameDestory has to delete it. It shows without
// activating, which leaves the keyboard focus where it was.
CZuzRootWindowWidget* MakeFolderWindow(const QString& name) {
  auto* window = new CZuzRootWindowWidget;
  window->setObjectName(name);
  window->setWindowFlag(Qt::ToolTip);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
  window->SetRootWinSizeFitMainLayout();
  window->SetAutoHidePopup(true);
  return window;
}

// Hands back two objects: the area as the result and its grid through the reference. The grid is
// owned by the area, so only the area needs a place in a layout.
QWidget* GridArea(const QString& name, QGridLayout*& grid) {
  auto* area = new QWidget;
  area->setObjectName(name);
  grid = new QGridLayout(area);
  grid->setSpacing(kFolderGridSpacing);
  grid->setContentsMargins(0, 0, 0, 0);
  return area;
}

// QRect::right() is left + width - 1, so a screen spanning 0 to 1919 has its centre at 959 after
// integer division.
int CentreX(const QRect& r) { return (r.left() + r.right()) / 2; }

}  // namespace

void CUITopTeacherToolbarControlle::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_pClassRoomRootWnd = GetZuzRootWindow();
  ZUZ_CHECK_AS(FaultCheck, m_pClassRoomRootWnd, "m_pClassRoomRootWnd");
}

// These are top-level windows that do not go away with the host frame. deleteLater leaves the
// deletion to the event loop, so events being handled now can finish; windows that were not
// created are skipped.
void CUITopTeacherToolbarControlle::OnHostFrameDestory() {
  for (QWidget* window :
       std::initializer_list<QWidget*>{m_TopInScreenToolbarWin, m_ptrClassingToolsWinFrame, m_ptrMarketToolsFolder}) {
    if (window) window->deleteLater();
  }
}

// Must run once before a folder popup is opened, which OnHostFrameWillFirstShow sees to. The
// classing popup stacks small buttons, a separator line and the teaching tools; the market popup
// holds a single grid.
void CUITopTeacherToolbarControlle::BuildFolderWindows() {
  m_ptrClassingToolsWinFrame = MakeFolderWindow("TopTeacherToolbarClassingFloatWin");
  QVBoxLayout* main = m_ptrClassingToolsWinFrame->mainLayout();
  QGridLayout* small = nullptr;
  QWidget* smallArea = GridArea("ClassingToolsMiniBtnFolder", small);
  smallArea->setMaximumSize(200, 500);
  m_ptrClassingToolsMiniBtnFolder = small;
  auto* line = new QWidget;
  line->setObjectName("TopTeacherToolbarClassingFloatWin ZuzSpliter");
  line->setFixedSize(64, 1);
  m_ptrClassingToolsSpliter = line;
  QGridLayout* teaching = nullptr;
  QWidget* teachingArea = GridArea("ClassingToolsFolder", teaching);
  m_ptrClassingToolsFolder = teaching;
  if (ZUZ_CHECK_POINTER(main)) {
    main->addWidget(smallArea);
    main->addWidget(line, 0, Qt::AlignHCenter);
    main->addWidget(teachingArea);
  }
  // Registered with the screen capture's exclusion list, as are the market popup and the floating
  // toolbar window, since all of them can be open while the screen is shared.
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, m_ptrClassingToolsWinFrame);

  m_ptrMarketToolsFolder = MakeFolderWindow("TopTeacherToolbarMarketFloatWin");
  QGridLayout* market = nullptr;
  QWidget* marketArea = GridArea("MarketToolsFolder", market);
  // Replaces the zero margins and the spacing of 5 that GridArea sets.
  market->setContentsMargins(kMarketMargin, kMarketMargin, kMarketMargin, kMarketMargin);
  market->setSpacing(kMarketSpacing);
  m_ptrMarketToolsFolderFolder = market;
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrMarketToolsFolder->mainLayout(), "m_ptrMarketToolsFolder->m_mainLayout"))
    m_ptrMarketToolsFolder->mainLayout()->addWidget(marketArea);
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, m_ptrMarketToolsFolder);
}

void CUITopTeacherToolbarControlle::ShowClassingFloatWin(QWidget* trigger) {
  if (ZUZ_CHECK_POINTER(m_ptrClassingToolsWinFrame)) m_ptrClassingToolsWinFrame->update();
  OnShowFloatWin(trigger, m_ptrClassingToolsWinFrame);
}

// Both popups come through here, so the camera button is refreshed before it can be seen. A null
// window is allowed and clears m_ptrCurrentPopupFrame, which lets the floating window collapse
// again.
void CUITopTeacherToolbarControlle::OnShowFloatWin(QWidget* trigger, QWidget* window) {
  UpdatePipCkBtnState();
  if (window && trigger) {
    // Puts the popup's top left corner at the trigger's bottom left: a trigger at (300, 100) that
    // is 40 high gives (300, 140).
    window->move(trigger->mapToGlobal(QPoint(0, trigger->height())));
    window->adjustSize();
  }
  m_ptrCurrentPopupFrame = window;
  if (window) Zuz::UIUtil::SetNativeWindowTopMost(window, true);
}

// Shows the camera button only to the teacher of this class. Without a classroom controller the
// button keeps its present visibility.
void CUITopTeacherToolbarControlle::UpdatePipCkBtnState() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!classroom) return;
  QWidget* pip = nullptr;
  GetButtonByName("cameraPip", &pip);
  if (ZUZ_CHECK_AS(SafePointerCheck, pip, "pPipBtn")) pip->setVisible(classroom->IsSelfTeacher());
}

void CUITopTeacherToolbarControlle::SetToolBarShowModeToConfig() {
  // Any value other than 1, including a missing one, which defaults to 0, gives the docked
  // toolbar.
  SetToolBarShowMode(BaseLib::Base::IntConfigOr(kFoldedKey, 0, true) == 1 ? TS_ShowWhenHoverInTitleArea_HideWhenLeave
                                                                          : TS_DockedInTopArea);
}

// Needs m_pClassRoomRootWnd, so OnHostFrameCreatedButChildFrameMaybeNotCreated has to come first.
// Asking for the current mode does nothing, which spares callers from checking.
void CUITopTeacherToolbarControlle::SetToolBarShowMode(ToolBarState mode) {
  ZUZ_INFO("SetToolBarShowMode:{}  old:{}", static_cast<int>(mode), static_cast<int>(m_ShowState));
  if (mode == m_ShowState) return;
  QWidget* toolbar = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, toolbar, "GetHostControl()")) return;
  if (!ZUZ_CHECK_AS(RequireCheck, m_pClassRoomRootWnd, "m_pClassRoomRootWnd")) return;
  const ToolBarState old = m_ShowState;
  // Set before the new mode is built, because AnimateSwitchFloatToolsWndToClassTimeBar refuses to
  // work unless the state already says floating.
  m_ShowState = mode;

  const auto dock = [&] {
    auto* area = m_pClassRoomRootWnd->findChild<QWidget*>("DelegateTo_ClassRoomTopToolBarArea");
    if (!ZUZ_CHECK_AS(RequireCheck, area, "parent")) return false;
    Zuz::UIUtil::MoveFrameTo(toolbar, area, true);
    toolbar->show();
    area->show();
    m_pClassRoomRootWnd->SetRootWinExtraTopAreaBackgroundHeight(kDockedTopArea);
    return true;
  };

  // The toolbar is still a child of the old window at this point, and deleting that window now
  // would take the toolbar with it. It is held here until the switch below has moved the toolbar
  // out.
  QPointer<QWidget> setAside;
  m_bFloatWinShownByHover = false;
  if (old == TS_ShowWhenHoverInTitleArea_HideWhenLeave) {
    setAside = m_FloatModeToolbarWin;
    LeaveFoldedMode();
  }
  if (old == TS_FloatingWndForScreenShare) {
    // The class-time bar goes home before its window is deleted.
    if (auto* time = TryFindController<IUIStartClassTimeController>(); time && time->GetControl()) {
      // The bar may have been narrowed for the collapsed window, so it is widened before it
      // returns to the title.
      time->NarrowInMiniMode(false);
      if (auto* home = m_pClassRoomRootWnd->findChild<QWidget*>("TopTitleCenterParent"))
        Zuz::UIUtil::MoveFrameTo(time->GetControl(), home, true);
      time->GetControl()->show();
    }
    setAside = m_TopInScreenToolbarWin;
    // The exit button and the tab buttons trade places: the first belongs to the floating mode,
    // the second to the other two.
    if (ZUZ_CHECK_POINTER(m_ptrExitScreenShareBtn)) m_ptrExitScreenShareBtn->hide();
    if (ZUZ_CHECK_POINTER(m_ptrClassRoomTabButtons)) m_ptrClassRoomTabButtons->show();
  }

  switch (mode) {
    case TS_DockedInTopArea:
      if (!dock()) return;
      break;
    case TS_ShowWhenHoverInTitleArea_HideWhenLeave:
      EnterFoldedMode(toolbar);
      break;
    case TS_FloatingWndForScreenShare: {
      if (ZUZ_CHECK_POINTER(m_ptrExitScreenShareBtn)) m_ptrExitScreenShareBtn->show();
      if (ZUZ_CHECK_POINTER(m_ptrClassRoomTabButtons)) m_ptrClassRoomTabButtons->hide();
      CreateTopInScreenToolbarWndIfNull();
      if (!ZUZ_CHECK_AS(RequireCheck, m_TopInScreenToolbarWin, "m_TopInScreenToolbarWin")) return;
      QScreen* screen = QGuiApplication::primaryScreen();
      if (!ZUZ_CHECK_AS(RequireCheck, screen, "screen")) return;
      const QRect area = screen->availableGeometry();
      // Opens at full size at the top centre of the primary screen. With an available width of
      // 1920 the left edge is 959 - 350 = 609.
      m_TopInScreenToolbarWin->setGeometry(CentreX(area) - kExpandedSize.width() / 2, area.top(), kExpandedSize.width(),
                                           kExpandedSize.height());
      m_TopInScreenToolbarWin->show();
      toolbar->resize(kExpandedSize);
      // The window has just been given its full size. The flag must say so, or the collapse
      // requested below would return early as already done.
      m_bTopInScreenWinMini = false;
      QVBoxLayout* layout = m_TopInScreenToolbarWin->mainLayout();
      if (auto* time = TryFindController<IUIStartClassTimeController>(); time && time->GetControl())
        Zuz::UIUtil::MoveFrameTo(time->GetControl(), m_TopInScreenToolbarWin, true);
      Zuz::UIUtil::MoveFrameTo(toolbar, m_TopInScreenToolbarWin, true);
      toolbar->show();
      // Added after both moves so that the spare height ends up at the end of the layout.
      if (layout) layout->addStretch();
      Zuz::UIUtil::SetNativeWindowTopMost(m_TopInScreenToolbarWin, true);
      AnimateSwitchFloatToolsWndToClassTimeBar(true);
      // Feeds Enter and Leave to eventFilter. Qt keeps a single entry when the same filter is
      // installed again on one object, so repeating this is harmless.
      m_TopInScreenToolbarWin->installEventFilter(this);
      m_pClassRoomRootWnd->SetRootWinExtraTopAreaBackgroundHeight(0);
      break;
    }
    default:
      ZUZ_FAULT();
  }
  // The toolbar has its new parent by now, so the old window can go. The early returns above skip
  // this and leave the old window, with whatever is still in it, alive.
  if (setAside) setAside->deleteLater();
  if (ZUZ_CHECK_AS(SafePointerCheck, GetZuzRootWindow(), "GetZuzRootWindow()")) GetZuzRootWindow()->update();
}

// Folded: the toolbar slides out under the title bar while the mouse is over the title or the toolbar.
void CUITopTeacherToolbarControlle::EnterFoldedMode(QWidget* toolbar) {
  // Gives up the strip that the docked toolbar occupied; its area is hidden next.
  m_pClassRoomRootWnd->SetRootWinExtraTopAreaBackgroundHeight(0);
  if (auto* area = m_pClassRoomRootWnd->findChild<QWidget*>("DelegateTo_ClassRoomTopToolBarArea")) area->hide();
  if (m_FloatModeToolbarWin) m_FloatModeToolbarWin->deleteLater();
  auto* container = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  container->setAttribute(Qt::WA_ShowWithoutActivating);
  container->setObjectName("toolbar_floating_container");
  container->setStyleSheet(
      "QWidget#toolbar_floating_container{background: #EBEBEB;border-left:1px solid #AAA;border-right:1px solid "
      "#AAA;border-bottom:1px solid #AAA;border-top:none;}");
  auto* layout = new QHBoxLayout(container);
  layout->setContentsMargins(1, 0, 1, 0);
  container->setFixedHeight(kFoldedHeight);
  m_FloatModeToolbarWin = container;
  UpdateFloatModeToolbarWinPos();
  Zuz::UIUtil::MoveFrameTo(toolbar, container, true);
  toolbar->show();
  container->raise();
  // Runs the first show and hide before the filters below are installed, so this pair does not set
  // off their Show and Hide handling.
  container->show();
  container->hide();
  m_bFloatWinShownByHover = false;

  // Keeps the container topmost only while it is shown. Each filter here returns false, so the
  // events still reach their widgets.
  m_eventFilter.InstallEventFilter(container, [this](QObject*, QEvent* event) {
    if (event->type() == QEvent::Show && m_FloatModeToolbarWin)
      BaseLib::PlatformUtil::SetWindowTopmost(m_FloatModeToolbarWin, true);
    if (event->type() == QEvent::Hide && m_FloatModeToolbarWin) {
      if (GetHostControl()) HideToolbarIfMousePosLeafe();
      BaseLib::PlatformUtil::SetWindowTopmost(m_FloatModeToolbarWin, false);
    }
    return false;
  });
  m_eventFilter.InstallEventFilter(m_pClassRoomRootWnd, [this](QObject*, QEvent* event) {
    // The container is a separate top-level window and does not move with the classroom window by
    // itself. A change of size is picked up at the next hover, which repositions it before
    // sliding.
    if (event->type() == QEvent::Move) UpdateFloatModeToolbarWinPos();
    return false;
  });
  if (QWidget* title = m_pClassRoomRootWnd->titleArea()) {
    m_eventFilter.InstallEventFilter(title, [this](QObject*, QEvent* event) {
      if (!ZUZ_CHECK_AS(RequireCheck, GetHostControl(), "GetHostControl()") ||
          !ZUZ_CHECK_AS(RequireCheck, m_FloatModeToolbarWin, "m_FloatModeToolbarWin"))
        return false;
      // The hover flag stays set until the slide-out has finished, so entering the title again
      // during that slide does not start a second slide-in.
      if (event->type() == QEvent::Enter && !m_FloatModeToolbarWin->isVisible() && !m_bFloatWinShownByHover) {
        m_FloatModeToolbarWin->raise();
        UpdateFloatModeToolbarWinPos();
        Zuz::UIUtil::AnimateSlidShowFrame(m_FloatModeToolbarWin, false, true, true);
        m_bFloatWinShownByHover = true;
        m_FloatModeToolbarWin->show();
      } else if (event->type() == QEvent::Leave) {
        // Leaving the title for the toolbar also lands here; the toolbar stays because the
        // rectangle tested covers both.
        HideToolbarIfMousePosLeafe();
      }
      return false;
    });
  }
  // The container's own filter ignores Leave, so a mouse that goes straight from the toolbar to
  // elsewhere is noticed by this poll.
  BaseLib::Base::SetTimer(this, m_pFloatModeTimer, kMouseCheckMs, [this] {
    if (m_ShowState == TS_ShowWhenHoverInTitleArea_HideWhenLeave) HideToolbarIfMousePosLeafe();
  });
}

// Undoes the filters and the timer of EnterFoldedMode but does not delete the container, which
// still holds the toolbar; SetToolBarShowMode does that after the move.
void CUITopTeacherToolbarControlle::LeaveFoldedMode() {
  if (QWidget* toolbar = GetHostControl()) m_eventFilter.RemoveEventFilter(toolbar);
  if (m_pClassRoomRootWnd) {
    m_eventFilter.RemoveEventFilter(m_pClassRoomRootWnd);
    if (QWidget* title = m_pClassRoomRootWnd->titleArea()) m_eventFilter.RemoveEventFilter(title);
  }
  if (m_FloatModeToolbarWin) {
    m_eventFilter.RemoveEventFilter(m_FloatModeToolbarWin);
    // The Hide handler that would have cleared the topmost state has just been removed, so it is
    // cleared here.
    BaseLib::PlatformUtil::SetWindowTopmost(m_FloatModeToolbarWin, false);
  }
  BaseLib::Base::EraseTimer(m_pFloatModeTimer);
}

void CUITopTeacherToolbarControlle::UpdateFloatModeToolbarWinPos() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_FloatModeToolbarWin, "m_FloatModeToolbarWin")) return;
  if (!ZUZ_CHECK_AS(RequireCheck, m_pClassRoomRootWnd, "m_pClassRoomRootWnd")) return;
  const QRect root = m_pClassRoomRootWnd->geometry();
  // QRect corners are inclusive, hence the -1. A classroom window at (100, 50) and 1000 wide ends
  // at x 1099, so the container spans x 101 to 1098 and y 78 to 124: 998 by 47, one pixel in from
  // each side.
  m_FloatModeToolbarWin->setGeometry(QRect(QPoint(root.left() + 1, root.top() + kTitleHeight),
                                           QPoint(root.right() - 1, root.top() + kTitleHeight + kFoldedHeight - 1)));
}

void CUITopTeacherToolbarControlle::HideToolbarIfMousePosLeafe() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ShowState == TS_ShowWhenHoverInTitleArea_HideWhenLeave,
                    "m_ShowState == TS_ShowWhenHoverInTitleArea_HideWhenLeave"))
    return;
  if (!ZUZ_CHECK_AS(RequireCheck, m_FloatModeToolbarWin, "m_FloatModeToolbarWin")) return;
  // Only a toolbar that hovering brought out is put away here.
  if (!m_FloatModeToolbarWin->isVisible() || !m_bFloatWinShownByHover) return;
  const QPoint corner = m_FloatModeToolbarWin->mapToGlobal(QPoint(0, 0));
  // Extends the container upwards by the title height, so title and toolbar count as one zone. A
  // container with its corner at (101, 78), 998 by 47, gives x 101 to 1098 and y 50 to 124.
  const QRect hot(
      QPoint(corner.x(), corner.y() - kTitleHeight),
      QPoint(corner.x() + m_FloatModeToolbarWin->width() - 1, corner.y() + m_FloatModeToolbarWin->height() - 1));
  if (hot.contains(QCursor::pos())) return;
  Zuz::UIUtil::AnimateSlidShowFrame(m_FloatModeToolbarWin, true, false, false,
                                    {this, [this] {
                                       // Runs when the slide has ended. Clearing the flag here is
                                       // what allows the next hover to bring the toolbar out.
                                       if (m_FloatModeToolbarWin) m_FloatModeToolbarWin->hide();
                                       m_bFloatWinShownByHover = false;
                                       if (ZUZ_CHECK_POINTER(m_pClassRoomRootWnd)) m_pClassRoomRootWnd->update();
                                     }});
}

void CUITopTeacherToolbarControlle::CreateTopInScreenToolbarWndIfNull() {
  if (m_TopInScreenToolbarWin) return;
  auto* window = new CZuzRootWindowWidget;
  window->setObjectName("TopInScreenToolbarWin");
  window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
  window->setWindowFlag(Qt::Tool);
  // On macOS tool windows disappear when the application is inactive, which is the usual case
  // while the teacher presents another program.
  if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC) window->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
  window->SetRefuseClose(true);
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, window);
  m_TopInScreenToolbarWin = window;
  // One check for the life of the controller, whichever window it finds.
  static const char kChecking[] = "topInScreenMouseCheck";
  // The window is made anew for later shares while the timer keeps running, so a property on the
  // controller prevents a second timer.
  if (property(kChecking).toBool()) return;
  setProperty(kChecking, true);
  BaseLib::Base::SetTimerWithoutErase(this, kMouseCheckMs, [this] {
    // The timer also ticks in the other modes and must do nothing there.
    if (!m_TopInScreenToolbarWin || m_ShowState != TS_FloatingWndForScreenShare) return;
    // Covers Enter and Leave events that eventFilter dropped. Repeating the present state costs
    // nothing, as the call returns at once.
    AnimateSwitchFloatToolsWndToClassTimeBar(!m_TopInScreenToolbarWin->geometry().contains(QCursor::pos()));
  });
}

bool CUITopTeacherToolbarControlle::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_TopInScreenToolbarWin || m_ShowState != TS_FloatingWndForScreenShare) return false;
  if (event->type() != QEvent::Enter && event->type() != QEvent::Leave) return false;
  const auto now = static_cast<quint64>(platform::task::WallNowMs());
  // Resizing the window under the cursor can itself produce Enter and Leave, so events within 500
  // ms of the last accepted one are ignored. The subtraction is unsigned: a clock set back wraps
  // to a huge difference and the event is accepted.
  if (now - m_nLastEnterLeaveTick <= kEnterLeaveSpacingMs) return false;
  m_nLastEnterLeaveTick = now;
  AnimateSwitchFloatToolsWndToClassTimeBar(event->type() == QEvent::Leave);
  return false;
}

void CUITopTeacherToolbarControlle::AnimateSwitchFloatToolsWndToClassTimeBar(bool collapse) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ShowState == TS_FloatingWndForScreenShare,
                    "m_ShowState == TS_FloatingWndForScreenShare"))
    return;
  // An open popup blocks collapsing only; expanding goes ahead regardless.
  if (m_bTopInScreenWinMini == collapse || (collapse && IsPopupFrameShowed())) return;
  // Set before the animation starts, so the poll or another event asking for the same state
  // meanwhile does not start it again.
  m_bTopInScreenWinMini = collapse;
  if (!ZUZ_CHECK_AS(RequireCheck, m_TopInScreenToolbarWin, "m_TopInScreenToolbarWin")) return;
  auto* time = TryFindController<IUIStartClassTimeController>();
  if (ZUZ_CHECK_AS(SafePointerCheck, time, "timeCtl")) time->NarrowInMiniMode(collapse);

  const QRect current = m_TopInScreenToolbarWin->geometry();
  QScreen* screen = QGuiApplication::screenAt(current.center());
  // The centre may lie on no screen at all, for example in a gap between monitors.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!ZUZ_CHECK_AS(RequireCheck, screen, "pScreen")) return;
  const QRect area = screen->availableGeometry();
  const QSize size = collapse ? kCollapsedSize : kExpandedSize;
  const bool nearTopCentre =
      std::abs(CentreX(current) - CentreX(area)) <= kSnapCentreX && std::abs(current.top() - area.top()) <= kSnapTop;
  // Near the top centre the window snaps exactly to it; elsewhere it keeps its own top and
  // horizontal centre, so it grows and shrinks about the middle.
  QRect target(nearTopCentre ? QPoint(CentreX(area) - size.width() / 2, area.top())
                             : QPoint(CentreX(current) - size.width() / 2, current.top()),
               size);
  const QRect wanted = target;
  if (target.top() < area.top()) target.moveTop(area.top());
  if (target.left() < area.left()) target.moveLeft(area.left());
  // Moves without resizing. On a screen 0 to 1919, a collapsed window at 1700 to 1859 has its
  // centre at 1779 and would expand to 1429 to 2128; it is moved to 1219 to 1918.
  if (target.right() > area.right()) target.moveRight(area.right() - 1);
  if (target.bottom() > area.bottom()) target.moveBottom(area.bottom() - 1);
  // Remembers where the collapsed window was when the screen edge pushed the expanded one aside.
  // In that example, collapsing about the new centre 1568 would put it at 1488 instead of back at
  // 1700.
  if (!collapse && target != wanted) m_rcTopInScreenWinBeforeExpand = current;

  QWidget* toolbar = GetHostControl();
  // Hidden before shrinking, and on expanding shown only after the animation, since the small
  // window has no room for it.
  if (collapse && ZUZ_CHECK_AS(SafePointerCheck, toolbar, "GetHostControl()")) toolbar->hide();
  Zuz::UIUtil::AnimateChangeWidgetGeometry(
      m_TopInScreenToolbarWin, current, target, kGeometryAnimationMs,
      {this, [this, collapse] {
         if (QWidget* bar = GetHostControl()) bar->setVisible(!collapse);
         if (collapse && m_TopInScreenToolbarWin && m_rcTopInScreenWinBeforeExpand.isValid()) {
           // Used once: the empty rectangle stored next is not valid, so later collapses keep
           // their computed place until an expansion is pushed aside again.
           m_TopInScreenToolbarWin->setGeometry(m_rcTopInScreenWinBeforeExpand);
           m_rcTopInScreenWinBeforeExpand = QRect();
         }
       }});
}

// True means the floating window must stay expanded: either the last popup is visible, or a widget
// with one of two name marks has the focus and the cursor is close to the window.
bool CUITopTeacherToolbarControlle::IsPopupFrameShowed() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_TopInScreenToolbarWin, "m_TopInScreenToolbarWin")) return false;
  if (m_ptrCurrentPopupFrame && m_ptrCurrentPopupFrame->isVisible()) return true;
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  const QString name = focus->objectName();
  if (!name.contains("_DontSwitchTopToolWndToMini") && !name.contains("TopInScreenToolbarWinWindow")) return false;
  // A window at (609, 0), 700 by 83, is widened to x 569 to 1348 and y -40 to 182, with the extra
  // room below for what drops down from the toolbar.
  return m_TopInScreenToolbarWin->geometry()
      .adjusted(-kHoldLeft, -kHoldLeft, kHoldLeft, kHoldBelow)
      .contains(QCursor::pos());
}
