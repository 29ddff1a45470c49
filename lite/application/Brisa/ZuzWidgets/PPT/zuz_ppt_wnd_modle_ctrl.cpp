/*
 * Builds the courseware window's rows of layouts and passes requests from outside on to the
 * whiteboard, toolbar and navigator it holds. A part that is left out or not found stays a null
 * guarded pointer, which the later methods test before use. The courseware is either a widget in
 * the stack, held in m_spSyncCtrl, or a native window known by m_hSyncWnd, and HidePPTWnd moves or
 * raises the native one only while no such widget is set. The event filter turns moves, resizes
 * and visibility changes of the surrounding widgets into calls of UpdateSyncWndPos or
 * OnTopWindowPosChanged.
 */
#include "lite/application/Brisa/ZuzWidgets/PPT/zuz_ppt_wnd_modle_ctrl.h"

#include <QApplication>
#include <QEvent>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/ui/behaviours/hollow_out.h"
#include "lite/application/Brisa/util/ui/behaviours/stacked_pass_through.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/platform/window_util.h"

namespace {

constexpr char kNavigatorDescription[] = ":/res/ui/controls/FrmPPTNavigator.ui";
constexpr char kClickGap[] = "BtnTwiceClickMinElepseTimeMs";
constexpr int kArrowClickGapMs = 50;
constexpr int kHideDelayMs = 100;
constexpr int kPreviewerRelayoutMs = 5;
constexpr int kNativeViewAdjustMs = 500;
// HidePPTWnd moves the followed native window here instead of asking the platform to hide it, so
// its size and stacking order stay as they were.
constexpr QPoint kOffScreen(-10000, -10000);
// White with an alpha of 10 out of 255, about 4 percent, so the board's background hardly tints
// what lies under it.
const QColor kBoardFrameColour(255, 255, 255, 10);

}  // namespace

// The last top window rectangle starts out null: corners (0, 0) and (-1, -1) give a QRect width of
// -1 - 0 + 1 = 0. A missing parent or root window only costs its event filter; construction goes
// on.
ZuzPPTWndModleCtrl::ZuzPPTWndModleCtrl(QWidget* parent, QWidget* rootWindow, int contextId, bool withWhiteboard,
                                       bool withToolbar)
    : QWidget(parent), m_SelfRootWnd(rootWindow), m_rcLastTopWnd(QPoint(0, 0), QPoint(-1, -1)) {
  installEventFilter(this);
  if (ZUZ_CHECK_POINTER(parent)) parent->installEventFilter(this);
  if (ZUZ_CHECK_POINTER(m_SelfRootWnd)) m_SelfRootWnd->installEventFilter(this);

  // The casts hold because CreateLayout returns a QVBoxLayout for false and a QHBoxLayout for
  // true; a flag that does not match its cast would be undefined behaviour.
  m_pMainLayout = static_cast<QVBoxLayout*>(CreateLayout(false));
  setLayout(m_pMainLayout);
  m_pTopLayout = static_cast<QHBoxLayout*>(CreateLayout(true));
  auto* bottomRow = CreateLayout(true);
  m_pMainLayout->addLayout(m_pTopLayout);
  m_pMainLayout->addLayout(bottomRow);

  m_pBottomLeftLayout = static_cast<QVBoxLayout*>(CreateLayout(false));
  bottomRow->addLayout(m_pBottomLeftLayout);
  m_pCoursewareArea = new QWidget(this);
  m_pBottomRightLayout = new QVBoxLayout(m_pCoursewareArea);
  m_pBottomRightLayout->setContentsMargins(0, 0, 0, 0);
  // It takes all the room there is, whatever the margins that centre the courseware ask for.
  m_pCoursewareArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  m_pCoursewareArea->installEventFilter(this);
  // The stretch of 1 gives this area the width that the side layout leaves over.
  bottomRow->addWidget(m_pCoursewareArea, 1);

  m_pPPTAreaStackWidget = new QStackedWidget(this);
  m_pPPTAreaStackWidget->setObjectName(QStringLiteral("PPTAreaStack"));
  m_pPPTAreaStackWidget->setStyleSheet(QStringLiteral("QStackedWidget{border:none;background-color:transparent;}"));
  new ZuzStackedWidgetHalvex(m_pPPTAreaStackWidget, m_pPPTAreaStackWidget);
  m_pBottomRightLayout->addWidget(m_pPPTAreaStackWidget);

  if (withWhiteboard) {
    m_ptrZuzWboardCtrl = new CZuzWBoardCtrl(m_pPPTAreaStackWidget);
    m_ptrZuzWboardCtrl->setVisible(true);
    m_ptrZuzWboardCtrl->setObjectName(QStringLiteral("ZuzWboardCtrl"));
    m_ptrZuzWboardCtrl->SetWboardFrmBkgClr(kBoardFrameColour);
    m_pPPTAreaStackWidget->addWidget(m_ptrZuzWboardCtrl);
  }

  const bool d12 = Zuz::Core::IsAppForD12();
  m_pTopRightToolsParentWidget = new QWidget(this);
  m_pTopRightToolsLayout = static_cast<QHBoxLayout*>(CreateLayout(true));
  m_pTopRightToolsParentWidget->setLayout(m_pTopRightToolsLayout);
  if (d12) m_pTopRightToolsParentWidget->setContentsMargins(0, 10, 0, 10);

  m_pTopLeftToolBarlayout = static_cast<QHBoxLayout*>(CreateLayout(true));
  m_pTopLayout->addLayout(m_pTopLeftToolBarlayout);
  m_pTopLayout->addWidget(m_pTopRightToolsParentWidget);
  m_pTopLayout->setAlignment(m_pTopLeftToolBarlayout, Qt::AlignLeft | Qt::AlignVCenter);
  m_pTopLayout->setAlignment(m_pTopRightToolsParentWidget, Qt::AlignRight | Qt::AlignVCenter);
  m_pTopLayout->setContentsMargins(d12 ? 16 : 10, 0, 10, 0);

  QWidget* navigator = nullptr;
  // A navigator that cannot be created is reported, not fatal: the label and arrow pointers below
  // stay null and the window works without page controls.
  if (!Zuz::Core::CreateGFObjectInContext(contextId, kNavigatorDescription, &navigator, this) || !navigator) {
    ZUZ_REPORT(FaultCheck, "pNavigator");
  }
  m_frmH5PPTNavigator = navigator;
  // The second argument is never read; a typed null pointer is passed just to let the compiler
  // deduce T.
  const auto find = [navigator]<class T>(const char* name, T*) -> T* {
    if (!ZUZ_CHECK_AS(RequireCheck, navigator, "pSrcElement")) return nullptr;
    return navigator->findChild<T*>(name);
  };
  m_pPageInfoLabel = find("Navigator_CurPageInfo_Label", static_cast<QLabel*>(nullptr));
  m_ptrRightArrowBtn = find("Navigator_btnGoNext", static_cast<QAbstractButton*>(nullptr));
  m_ptrLeftArrowBtn = find("Navigator_btnGoPrevious", static_cast<QAbstractButton*>(nullptr));
  if (ZUZ_CHECK_POINTER(m_ptrLeftArrowBtn)) {
    m_ptrLeftArrowBtn->setProperty(kClickGap, kArrowClickGapMs);
    ZUZ_CHECK_AS(
        FaultCheck,
        connect(m_ptrLeftArrowBtn, &QAbstractButton::clicked, this, &ZuzPPTWndModleCtrl::OnLeftArrowBtnClicked),
        "connection");
  }
  if (ZUZ_CHECK_POINTER(m_ptrRightArrowBtn)) {
    m_ptrRightArrowBtn->setProperty(kClickGap, kArrowClickGapMs);
    ZUZ_CHECK_AS(
        FaultCheck,
        connect(m_ptrRightArrowBtn, &QAbstractButton::clicked, this, &ZuzPPTWndModleCtrl::OnRightArrowBtnClicked),
        "connection");
  }

  m_pTopRightToolsLayout->setSpacing(d12 ? 16 : 12);
  // The stretch comes before the tools, so spare width gathers on their left and they stay at the
  // right end of the row.
  m_pTopRightToolsLayout->addStretch();
  if (withToolbar) {
    m_ptrWboardToolBar = new CZuzWboardCtrlToolBarCtrlFlatVersion(this, contextId);
    m_ptrWboardToolBar->setObjectName(QStringLiteral("ZuzWboardCtrlToolBar"));
    m_pTopRightToolsLayout->addWidget(m_ptrWboardToolBar, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_ptrWboardToolBar->setVisible(true);
    // A line one pixel wide between the toolbar and the navigator, made only when there is a
    // toolbar to set apart.
    auto* splitter = new QWidget(this);
    splitter->setFixedSize(1, 17);
    splitter->setObjectName(QStringLiteral("RecentSpliter ZuzSpliter"));
    m_pTopRightToolsLayout->addWidget(splitter);
  }
  if (navigator) m_pTopRightToolsLayout->addWidget(navigator, 0, Qt::AlignRight);
}

// The stack is a child widget, which the QWidget destructor deletes after this body, so it can
// still be restored here. The whiteboard's own window is released through the event loop rather
// than on the spot.
ZuzPPTWndModleCtrl::~ZuzPPTWndModleCtrl() {
  if (m_pPPTAreaStackWidget) Zuz::UIUtil::RecoverHollowOut(m_pPPTAreaStackWidget);
  if (m_pWoboardTopMostWin) m_pWoboardTopMostWin->deleteLater();
  m_pWoboardTopMostWin = nullptr;
}

QBoxLayout* ZuzPPTWndModleCtrl::CreateLayout(bool horizontal) {
  QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The signal's number tells the buttons apart: 0 is the left arrow, 1 the right one.
void ZuzPPTWndModleCtrl::OnLeftArrowBtnClicked() { emit BtnClicked(0); }
void ZuzPPTWndModleCtrl::OnRightArrowBtnClicked() { emit BtnClicked(1); }

// A null result does not prove that there is no whiteboard: a window built with a whiteboard but
// without a toolbar fills in `board` and still returns null.
CZuzWboardCtrlToolBarCtrlFlatVersion* ZuzPPTWndModleCtrl::ShowWhiteBoard(QPointer<CZuzWBoardCtrl>& board) {
  if (!m_ptrZuzWboardCtrl) {
    ZUZ_FAULT();
    return nullptr;
  }
  board = m_ptrZuzWboardCtrl;
  UpdateSyncWndPos();
  return m_ptrWboardToolBar.data();
}

CZuzWBoardCtrl* ZuzPPTWndModleCtrl::GetWhiteBoard() { return m_ptrZuzWboardCtrl.data(); }

void ZuzPPTWndModleCtrl::ShowOrHideBoardToolbar(bool show) {
  if (m_ptrWboardToolBar) m_ptrWboardToolBar->setVisible(show);
}

void ZuzPPTWndModleCtrl::ShowOrHideBoardToolbarTextBtn(bool show) {
  if (m_ptrWboardToolBar) m_ptrWboardToolBar->ShowTextModeBtn(show);
}

void ZuzPPTWndModleCtrl::SetBoardToolbarTextFont(const QString& family) {
  if (m_ptrWboardToolBar) m_ptrWboardToolBar->SetFixedTextFont(family);
}

void ZuzPPTWndModleCtrl::EnableWhiteBoard(bool enable) {
  if (m_ptrZuzWboardCtrl) m_ptrZuzWboardCtrl->EnableWhiteBoard(enable);
}

void ZuzPPTWndModleCtrl::SetCurrentPPTPage(unsigned page) {
  if (ZUZ_CHECK_POINTER(m_ptrZuzWboardCtrl)) m_ptrZuzWboardCtrl->SetCurrentPPTPage(page);
}

// This covers the arrows and the page label too, since they are descendants of the navigator:
// while it is hidden, ShowArrowBtn(true) does not bring them on screen.
void ZuzPPTWndModleCtrl::SetPageCtlWidgetVisible(bool visible) {
  if (ZUZ_CHECK_POINTER(m_frmH5PPTNavigator)) m_frmH5PPTNavigator->setVisible(visible);
}

void ZuzPPTWndModleCtrl::ShowArrowBtn(bool show) {
  if (ZUZ_CHECK_POINTER(m_ptrLeftArrowBtn)) m_ptrLeftArrowBtn->setVisible(show);
  if (ZUZ_CHECK_POINTER(m_ptrRightArrowBtn)) m_ptrRightArrowBtn->setVisible(show);
}

void ZuzPPTWndModleCtrl::EnableArrowBtn(bool left, bool enable) {
  if (left) {
    if (ZUZ_CHECK_POINTER(m_ptrLeftArrowBtn)) m_ptrLeftArrowBtn->setEnabled(enable);
  } else if (ZUZ_CHECK_POINTER(m_ptrRightArrowBtn)) {
    m_ptrRightArrowBtn->setEnabled(enable);
  }
}

void ZuzPPTWndModleCtrl::SetH5PPTNewMode() {
  if (ZUZ_CHECK_AS(SafePointerCheck, GetTopRightInfoStatic(), "GetTopRightInfoStatic()"))
    GetTopRightInfoStatic()->show();
  ShowArrowBtn(true);
}

// Either widget may be null and is then skipped. Those passed in become children of this window,
// which from then on deletes them with itself.
void ZuzPPTWndModleCtrl::SyncH5PPTFrames(QWidget* side, QWidget* topLeft) {
  if (side && ZUZ_CHECK_POINTER(m_pBottomLeftLayout)) {
    side->setParent(this);
    m_pBottomLeftLayout->addWidget(side);
    // Qt hides a widget when its parent is changed, so it has to be shown again.
    side->setVisible(true);
  }
  if (topLeft && ZUZ_CHECK_POINTER(m_pTopLeftToolBarlayout)) {
    topLeft->setParent(this);
    m_pTopLeftToolBarlayout->addWidget(topLeft);
    topLeft->setVisible(true);
  }
  UpdateSyncWndPos();
}

void ZuzPPTWndModleCtrl::ClearH5PPTFrames() {
  if (m_pBottomLeftLayout) {
    // takeAt hands the layout item over to the caller, and deleting the item does not delete its
    // widget. The two are therefore released separately, the widget through the event loop in case
    // one of its events is still being handled.
    while (QLayoutItem* item = m_pBottomLeftLayout->takeAt(0)) {
      if (QWidget* widget = item->widget()) widget->deleteLater();
      delete item;
    }
  }
  if (m_ptrZuzWboardCtrl) m_ptrZuzWboardCtrl->StayPenContentOnFrameWhenClose(nullptr);
  if (!ZUZ_CHECK_POINTER(m_pPPTAreaStackWidget)) return;
  if (m_spSyncCtrl) {
    m_pPPTAreaStackWidget->removeWidget(m_spSyncCtrl);
    m_spSyncCtrl->deleteLater();
    // Cleared at once, because deleteLater leaves the object alive for a while and HidePPTWnd
    // would go on taking it for the current courseware.
    m_spSyncCtrl = nullptr;
  }
}

// Positions the courseware right away and once more after 5 ms, so that a layout change that
// settles in between is also picked up. The state passed in makes no difference.
void ZuzPPTWndModleCtrl::SetH5PPTPreviewerOpenState(bool) {
  UpdateSyncWndPos();
  BaseLib::Base::PostDelayInMainThread(this, kPreviewerRelayoutMs, [this] { UpdateSyncWndPos(); });
}

// Hiding a native window is delayed by 100 ms and showing takes effect at once. The flag is set
// before anything else because the delayed task reads it: with a hide at 0 ms and a show at 60 ms,
// the task at 100 ms finds it false and leaves the window in place.
void ZuzPPTWndModleCtrl::HidePPTWnd(bool hide, CCoreControllerBase* guard) {
  const bool wasHidden = m_bHidePPTWnd;
  m_bHidePPTWnd = hide;
  if (hide && !m_spSyncCtrl) {
    const QPointer<QObject> guarded(guard);
    // A guarded pointer is null both when no guard was given and when the guard has died, so
    // hasGuard keeps the two apart: without a guard the task runs, with a dead one it is dropped.
    BaseLib::Base::PostDelayInMainThread(this, kHideDelayMs, [this, guarded, hasGuard = guard != nullptr] {
      if (hasGuard && !guarded) return;
      if (!m_bHidePPTWnd) return;
      using BaseLib::PlatformUtil::SetWinPosRawEnum;
      // The handle is read when the task runs, so the window moved is the one followed by then.
      // The zero size is ignored because of kNoSize.
      BaseLib::PlatformUtil::SetWindowPos(
          CZuzHwnd{static_cast<uintptr_t>(m_hSyncWnd)}, {}, kOffScreen.x(), kOffScreen.y(), 0, 0,
          SetWinPosRawEnum::kNoSize | SetWinPosRawEnum::kNoZOrder | SetWinPosRawEnum::kNoActivate);
    });
  }
  if (!hide) UpdateSyncWndPos();
  // The window is raised only on the change from hidden to shown, so repeated show calls do not
  // lift it over other windows again.
  if (wasHidden && !hide && m_hSyncWnd && !m_spSyncCtrl) {
    const CZuzHwnd followed{static_cast<uintptr_t>(m_hSyncWnd)};
    BaseLib::PlatformUtil::ShowWindow(followed, BaseLib::PlatformUtil::kShowNa);
    BaseLib::PlatformUtil::BringWindowToTop(followed);
  }
}

// Watches without consuming: whatever is done here, the result comes from the base class, whose
// filter returns false, so the watched widget still gets its event. If the parent and the root
// window are the same widget, the parent branch takes it and WindowActivate has no effect.
bool ZuzPPTWndModleCtrl::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool placement = type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide;
  if (watched == this) {
    if (placement) UpdateSyncWndPos();
    // The filter was installed on the parent given at construction, so after a change of parent
    // the moves of the new one would go unnoticed.
    if (type == QEvent::ParentChange) ZUZ_FAULT();
  } else if (watched == parentWidget()) {
    if (placement) OnTopWindowPosChanged(event);
  } else if (watched == m_SelfRootWnd) {
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowActivate) UpdateSyncWndPos();
    if (type == QEvent::Move || type == QEvent::Resize) OnTopWindowPosChanged(event);
  } else if (watched == m_pPPTAreaStackWidget) {
    if (type == QEvent::Resize) {
      // Waits half a second after the resize, by which time the stack may be gone, hence the test
      // inside. Asking for winId makes Qt create a native window for the stack if it has none yet.
      BaseLib::Base::PostDelayInMainThread(this, kNativeViewAdjustMs, [this] {
        if (!m_pPPTAreaStackWidget) return;
        const uint64_t stack = m_pPPTAreaStackWidget->winId();
        BaseLib::PlatformUtil::AdjustNativeView(stack, QStringLiteral("QLPreviewView"));
        BaseLib::PlatformUtil::AdjustNativeView(stack, QStringLiteral("KeynoteHost"));
      });
    }
  } else if (watched == m_pCoursewareArea && type == QEvent::Resize) {
    // The area also changes size when the side widget comes or goes, while this window keeps its
    // own size and gets no resize event.
    UpdateSyncWndPos();
  }
  return QWidget::eventFilter(watched, event);
}
