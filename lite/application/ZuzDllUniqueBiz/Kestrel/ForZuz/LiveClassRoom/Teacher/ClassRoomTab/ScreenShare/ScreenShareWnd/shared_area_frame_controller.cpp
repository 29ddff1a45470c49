/*
 * Keeps a frameless, topmost host window around what is being shared, paints its border and lays
 * the whiteboard over the inside. SetShareType takes the target and places the host, whose Move,
 * Resize, Paint and Close events come back through eventFilter. A change of geometry refits the
 * whiteboard and schedules ReportAreaIfSettled, which fires the new area if the teacher made the
 * change. StartOrStopShare shows or hides the host and hooks the whiteboard to the toolbar's
 * tools. On Mac a window mask, renewed on showing, moving and whiteboard changes, leaves the
 * inside open.
 */
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <utility>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/behaviours/drag_move_size_helper.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Room = IVideoRoomCoreController;

constexpr int kDragMargin = 5;
constexpr int kTopStripHeight = 7;
constexpr int kFollowMs = 200;
constexpr int kReportAfterMs = 200;
constexpr int kTopMostDelayMs = 100;
constexpr int kWhiteboardLayerOrder = 99;
constexpr QColor kRed{255, 0, 0};
constexpr QColor kHeld{255, 136, 34};
constexpr QColor kWhiteboardBackground{255, 255, 255, 10};
constexpr int kGripDotAlpha = 10;
constexpr char kCloseTipShown[] = "ScreenWboardCloseTip";
// The text is the lookup key itself: under any other spelling a stored value is not found and the
// default of 1 applies.
constexpr char kClearOnClose[] = "gloabl_int_ClearWboardWhenCloseInScreenShare";
constexpr char kCloseTip[] = "进入画板模式后，你可以通过左上角的 “关闭画板按钮” 或按下 “Esc键” 退出画板模式。";

// The frame's window for an area, and the area within a window.
QRect WindowAround(const QRect& area) { return area + g_shareingAreaToWinMargin; }
// Inverse of WindowAround: the margins added when the host is placed are taken off again when the
// area is reported or the whiteboard is fitted.
QRect AreaWithin(const QRect& window) { return window - g_shareingAreaToWinMargin; }

}  // namespace

// The red frame around the shared area or window, with a whiteboard over it. During an area share the teacher moves
// it by its top strip and resizes it at its edges, and each change is told 200 ms after the last; during a window
// share it follows the window.
class CUIScreenShareingRectController : public IUIScreenShareingRectController, public CUIClassControllerBase {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void StartOrStopShare(bool show) override;
  void GetShareingRectWin(QWidget** pWin, bool force) override;
  void SetShareType(QRect* rect, CZuzHwnd hwnd) override;
  void ExitInWhiteBoard() override {
    if (ZUZ_CHECK_AS(FaultCheck, m_ptrZuzWboardCtrl, "m_ptrZuzWboardCtrl")) m_ptrZuzWboardCtrl->OpenWBoard(false);
  }
  QMargins GetShareMargins() override;
  QRect GetShareingRect() override { return m_rcShareingRect; }
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetWndPosBySharingRect();
  QRect GetRootWinGeometry() const;
  void UpdateTransparentMast();
  void OnLogicalDotsPerInchChanged();
  void OnWhiteboardOpenOrClose(bool open);
  void OnMoveOrResize();
  void ReportAreaIfSettled(int sequence);
  void Paint();

  // Written by SetShareType alone; it stays a null rectangle when that was given no rect.
  QRect m_rcShareingRect;
  // A handle of 0 means an area share, anything else the window to follow.
  CZuzHwnd m_hShareWnd;
  bool m_bSettingWndPos = false;
  bool m_bFiringRectChange = false;
  CZuzWidgetSupportMouseDragMoveSizeHelper* m_DragMoveAndSizeFeture = nullptr;  // The host's child.
  // Runs during both kinds of share; its callback does nothing while m_hShareWnd.handle is 0.
  QTimer* m_pFollowTimer = nullptr;
  QPointer<CZuzWBoardCtrl> m_ptrZuzWboardCtrl;  // The host's child.
  bool m_bHoldAllShareFrame = false;
  // Number of the latest move or resize; a delayed report that carries an older one is dropped.
  int m_nMoveResizeSeq = 0;
  // Set by a change made while the teacher holds the left button: the window manager also moves a frame that lies
  // off the screen, as the full screen's does, and that is no new area.
  bool m_bChangedByTeacher = false;
};

ZUZ_REGISTER_CONTROLLER(CUIScreenShareingRectController, IUIScreenShareingRectController);

void CUIScreenShareingRectController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "rootWin")) return;
  const bool mac = BaseLib::Base::IsCurPlatformType_Mac();
  // Qt::Widget has the value 0, so away from Mac this term adds no flag.
  host->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | (mac ? Qt::NoDropShadowWindowHint : Qt::Widget));
  // Mac hides tool windows when their application loses the focus; the frame has to stay while the
  // teacher works in another one.
  if (mac) host->setAttribute(Qt::WA_MacAlwaysShowToolWindow);
  host->setAttribute(Qt::WA_TranslucentBackground);
  host->setAttribute(Qt::WA_DeleteOnClose);
  // The area inside the frame stays clear, whatever the style paints behind other windows.
  host->setStyleSheet("#CT_IUIScreenShareingRectController { background: transparent; }");
  if (auto* root = GetZuzRootWindow()) {
    root->SetNoBorder(true);
    root->SetRootWinTitleHeight(0);
    // The drag helper alone moves and sizes what the mouse drags.
    root->SetDragByTitle(false);
    root->SetDragAnywhere(false);
  }
  // winId() creates the native window if there is none yet. It comes after setWindowFlags, as
  // changing the flags later can give the widget a new handle and leave the capture with the old
  // one.
  Zuz::Core::ZuzScreenCapture::SetShareingRectWndHandle(host->winId());
  if (mac) {
    BaseLib::Base::PostDelayInMainThread(this, kTopMostDelayMs, [this] {
      // Asked for again, since the host may have gone within the 100 ms.
      if (GetHostControl()) Zuz::UIUtil::SetNativeWindowTopMost(GetHostControl(), true);
    });
  } else {
    Zuz::UIUtil::SetNativeWindowTopMost(host, true);
  }
  m_DragMoveAndSizeFeture = new CZuzWidgetSupportMouseDragMoveSizeHelper(host);
  m_DragMoveAndSizeFeture->InitFeture(host, kDragMargin, kTopStripHeight, false);
  m_DragMoveAndSizeFeture->SetEnableFeture(true);
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (int i = 0; i < screens.size(); ++i) {
    ZUZ_CHECK_AS(
        FaultCheck,
        connect(screens[i], &QScreen::logicalDotsPerInchChanged, this, [this] { OnLogicalDotsPerInchChanged(); }),
        "connection");
    // Comparing neighbours is enough to find any difference: ratios 1, 1, 2 differ at i = 2, and
    // if no pair differs all are equal. One differing pair turns dragging across screens off for
    // good, as the loop does not turn it on again.
    if (i > 0 && screens[i]->devicePixelRatio() != screens[i - 1]->devicePixelRatio())
      m_DragMoveAndSizeFeture->SupportDragFromMultiScreen(false);
  }
  // Laid over the area by hand: the root window's own layout carries its title and border.
  m_ptrZuzWboardCtrl = new CZuzWBoardCtrl(host);
  m_ptrZuzWboardCtrl->setObjectName("ZuzWboardCtrl");
  m_ptrZuzWboardCtrl->setGeometry(AreaWithin(host->rect()));
  m_ptrZuzWboardCtrl->SetWboardFrmBkgClr(kWhiteboardBackground);
  m_ptrZuzWboardCtrl->hide();
  m_ptrZuzWboardCtrl->ShowCloseBtn();
  ZUZ_CHECK_AS(FaultCheck,
               connect(m_ptrZuzWboardCtrl, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, this,
                       [this](bool open, bool) { OnWhiteboardOpenOrClose(open); }),
               "connection");
  Listen<Room::Evt_HoldAllShareVideoFrameStateChange>([this](const Room::Evt_HoldAllShareVideoFrameStateChange& event) {
    m_bHoldAllShareFrame = event.shareHeld;
    if (ZUZ_CHECK_AS(SafePointerCheck, GetHostControl(), "GetHostControl()")) GetHostControl()->update();
  });
}

// The margins scaled by the host's DPI factor, each rounded to the nearest whole pixel with halves
// going up: 5 at a factor of 1.5 is 7.5 and becomes 8, at 1.25 it is 6.25 and becomes 6.
QMargins CUIScreenShareingRectController::GetShareMargins() {
  const double scale = Zuz::UIUtil::GetDPIScaleValue(GetHostControl());
  const auto scaled = [scale](int value) { return static_cast<int>(std::floor(value * scale + 0.5)); };
  const QMargins& m = g_shareingAreaToWinMargin;
  return {scaled(m.left()), scaled(m.top()), scaled(m.right()), scaled(m.bottom())};
}

// Leaves *pWin as it was when there is no host, or when the host is hidden and force is false, so
// the caller has to set it beforehand.
void CUIScreenShareingRectController::GetShareingRectWin(QWidget** pWin, bool force) {
  ZUZ_REQUIRE(pWin);
  QWidget* host = GetHostControl();
  if (host && (host->isVisible() || force)) *pWin = host;
}

void CUIScreenShareingRectController::SetShareType(QRect* rect, CZuzHwnd hwnd) {
  // A listener of the area change that hands the area back changes nothing.
  if (m_bFiringRectChange) return;
  // The mouse may move the frame in an area share only; over a window the next follow tick would
  // pull it back.
  if (ZUZ_CHECK_AS(SafePointerCheck, m_DragMoveAndSizeFeture, "m_DragMoveAndSizeFeture"))
    m_DragMoveAndSizeFeture->SetEnableFeture(hwnd.handle == 0);
  m_hShareWnd = hwnd;
  // QRect() has its right edge at -1, left of 0, so without a window handle SetWndPosBySharingRect
  // reports it and leaves the host where it is.
  m_rcShareingRect = rect ? *rect : QRect();
  SetWndPosBySharingRect();
  BaseLib::Base::SetTimer(this, m_pFollowTimer, kFollowMs, [this] {
    if (m_hShareWnd.handle != 0 && GetHostControl() && GetHostControl()->isVisible()) SetWndPosBySharingRect();
  });
}

// Places the host around the followed window or the stored area. It is called directly by
// SetShareType and then by the follow timer, so a moved window is caught up with after about 200
// ms.
void CUIScreenShareingRectController::SetWndPosBySharingRect() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "rootWin")) return;
  QRect area;
  if (m_hShareWnd.handle != 0) {
    const QRect native = BaseLib::PlatformUtil::GetWindowRect(m_hShareWnd, false);
    if (native.isNull()) return;  // The window has gone; the tab learns of it from the room.
    area = Zuz::UIUtil::GetDPIUnScaleRect(native, nullptr);
    // The native position, once unscaled, can differ from the one Qt holds for the same window.
    // The host is measured both ways and the difference added: with Qt at (100, 100) and native at
    // (96, 98) the area shifts by (4, 2).
    area.translate(host->geometry().topLeft() - GetRootWinGeometry().topLeft());
  } else {
    area = m_rcShareingRect;
    // QRect keeps right as left + width - 1, so a width of 0 at left 10 has right 9 and is
    // refused, while a width of 1 passes.
    if (area.left() > area.right() || area.top() > area.bottom()) return ZUZ_REPORT(RequireCheck, "0");
  }
  m_bSettingWndPos = true;
  // The Move and Resize events this raises go through eventFilter, which refits the whiteboard
  // and, on Mac, the mask.
  host->setGeometry(WindowAround(area));
  m_bSettingWndPos = false;
}

// The host's rectangle as the platform sees it, converted to Qt's units. The fallback to
// geometry() makes the correction in SetWndPosBySharingRect zero.
QRect CUIScreenShareingRectController::GetRootWinGeometry() const {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return {};
  const QRect native = BaseLib::PlatformUtil::GetWindowRect(CZuzHwnd{host->winId(), false}, false);
  // Not yet mapped: its own idea of where it is.
  if (native.isNull()) return host->geometry();
  return Zuz::UIUtil::GetDPIUnScaleRect(native, host);
}

void CUIScreenShareingRectController::StartOrStopShare(bool show) {
  Evt_OnScreenShareWindowShowOrHide event;
  event.bShow = show;
  FireEvent(event);
  // Done at the start and at the end of a share, whatever kClearOnClose says, so no drawing passes
  // from one share to the next.
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrZuzWboardCtrl, "m_ptrZuzWboardCtrl")) m_ptrZuzWboardCtrl->ClearWhiteBoard();
  if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(SafePointerCheck, host, "GetHostControl()")) {
    m_bSettingWndPos = true;
    host->setVisible(show);
    m_bSettingWndPos = false;
  }
  if (!show) {
    if (m_ptrZuzWboardCtrl) m_ptrZuzWboardCtrl->OpenWBoard(false);
    return;
  }
  // A share that ended while held would otherwise pass its orange frame on to the next one.
  m_bHoldAllShareFrame = false;
  auto* subToolbar = dynamic_cast<IUISubTeacherToolBarController*>(
      FindControllerInternel(BaseLib::InterfaceName<IUISubTeacherToolBarController>(), {}, true));
  // Stays null when the toolbar controller is not found. The frame is then already visible, but
  // the whiteboard is not attached to any tools.
  const QPointer<CZuzWboardCtrlToolBarCtrlFlatVersion> tools =
      subToolbar ? subToolbar->GetWBoardToolbarCtrls() : nullptr;
  if (!tools) return ZUZ_REPORT(RequireCheck, "ptrWhiteTools");
  if (!m_ptrZuzWboardCtrl) return ZUZ_REPORT(RequireCheck, "m_ptrZuzWboardCtrl");
  tools->AttachWhiteBoard(m_ptrZuzWboardCtrl);
  tools->ClearContentWhenExitWhiteBoard(true);
  // The frame is topmost, so the tools' window must be too, or it could sink beneath the frame.
  if (QWidget* toolWindow = tools->window()) toolWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  m_ptrZuzWboardCtrl->OpenWBoard(false);
  m_ptrZuzWboardCtrl->SelectToolToNothing();
  // UpdateTransparentMast does nothing while the host is hidden, so moves made before this point
  // set no mask.
  if (BaseLib::Base::IsCurPlatformType_Mac()) UpdateTransparentMast();
}

// Filters run before the widget's own handler. Returning false for Move, Resize and Paint lets the
// host handle them as well, so whatever it paints itself comes on top of the frame.
bool CUIScreenShareingRectController::eventFilter(QObject* watched, QEvent* event) {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return false;
  if (watched != host) return false;
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      OnMoveOrResize();
      return false;
    case QEvent::Paint:
      Paint();
      return false;
    case QEvent::Close:
      // Only the share's end hides the frame.
      event->ignore();
      // The true result keeps the host's own handler from accepting the event again.
      // QWidget::close gives up on an ignored event, so WA_DeleteOnClose does not take effect
      // either.
      return true;
    default:
      return false;
  }
}

void CUIScreenShareingRectController::OnMoveOrResize() {
  if (m_ptrZuzWboardCtrl) m_ptrZuzWboardCtrl->setGeometry(AreaWithin(GetHostControl()->rect()));
  if (BaseLib::Base::IsCurPlatformType_Mac()) UpdateTransparentMast();
  // Read now and not in the report, because by then, 200 ms later, the button has usually been let
  // go.
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) m_bChangedByTeacher = true;
  // Changes at 0, 50 and 120 ms get numbers 1, 2 and 3. The reports due at 200 and 250 ms find 3
  // and stop; the one at 320 ms matches and goes on.
  const int sequence = ++m_nMoveResizeSeq;
  BaseLib::Base::PostDelayInMainThread(GetHostControl(), kReportAfterMs,
                                       [this, sequence] { ReportAreaIfSettled(sequence); });
}

void CUIScreenShareingRectController::ReportAreaIfSettled(int sequence) {
  QWidget* host = GetHostControl();
  if (sequence != m_nMoveResizeSeq || !host || m_bSettingWndPos) return;
  if (!host->isVisible()) return ZUZ_FAULT();
  // Taken and reset in one step, after the sequence check, so an outdated report does not use up
  // the mark. A settled change without it, such as one made by SetShareType or the follow timer,
  // ends here.
  if (!std::exchange(m_bChangedByTeacher, false)) return;
  Evt_OnScreenShareRectChange event;
  event.rcShareRect = AreaWithin(host->geometry());
  event.bFromVirtualDesktop = false;
  m_bFiringRectChange = true;
  FireEvent(event);
  m_bFiringRectChange = false;
}

// Runs inside the host's Paint event, the one time Qt allows a painter on a widget. r and b are
// the last column and row, not the width and height.
void CUIScreenShareingRectController::Paint() {
  QWidget* host = GetHostControl();
  const QColor color = m_bHoldAllShareFrame ? kHeld : kRed;
  const int r = host->width() - 1;
  const int b = host->height() - 1;
  QPainter painter(host);
  painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  // A stroked rectangle comes out one pen width larger than its QRect: in a host 200 wide, r is
  // 199 and the side lines fall on x = 2 and x = 198.
  painter.drawRect(QRect(QPoint(2, 10), QPoint(r - 2, b - 2)));
  // Two bars per corner, each 2 pixels thick and 13 long, since both corner points of a QRect
  // belong to it. The upper ones start at y = 8, which leaves the rows above to the grip.
  for (const QRect& mark : {QRect(QPoint(0, 8), QPoint(1, 20)), QRect(QPoint(0, 8), QPoint(12, 9)),
                            QRect(QPoint(r - 12, 8), QPoint(r, 9)), QRect(QPoint(r - 1, 8), QPoint(r, 20)),
                            QRect(QPoint(0, b - 12), QPoint(1, b)), QRect(QPoint(0, b - 1), QPoint(12, b)),
                            QRect(QPoint(r - 12, b - 1), QPoint(r, b)), QRect(QPoint(r - 1, b - 12), QPoint(r, b))}) {
    painter.fillRect(mark, color);
  }
  // The grip at the top's middle, its lower corners squared off.
  const int m = r / 2;
  QPainterPath grip;
  // With the default odd-even rule the squares would cut holes where they overlap the rounded
  // rectangle. simplified() then merges the outlines, so that the pen draws no inner edges.
  grip.setFillRule(Qt::WindingFill);
  grip.addRoundedRect(QRectF(m - 34, 0, 69, 9), 4, 4);
  grip.addRect(QRectF(m - 34, 5, 4, 4));
  grip.addRect(QRectF(m + 31, 5, 4, 4));
  painter.setBrush(color);
  painter.drawPath(grip.simplified());
  painter.setBrush(QColor(0, 0, 0, kGripDotAlpha));
  // From here a shape paints no colour but multiplies what is there by its own alpha. The brush
  // leaves 10 of 255 inside a dot, so it looks punched out; the opaque pen changes nothing.
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  for (int k = 0; k < 12; ++k) {
    // Twelve cells of 61/12, about 5.08 pixels, start at m - 30. A dot is 2.5 wide, and 31/24 is
    // half the rest of its cell, which centres it there; the last one ends near m + 29.7.
    const float x = static_cast<float>(m - 30) + 31.0f / 24.0f + static_cast<float>(k) * 61.0f / 12.0f;
    for (const double y : {1.0, 5.5}) painter.drawEllipse(QRectF(x, y, 2.5, 2.5));
  }
}

// Limits the window to four bands along its edges, so that the inside neither shows nor takes the
// mouse and clicks reach what lies below. An open whiteboard needs that inside, so the mask is
// then removed.
void CUIScreenShareingRectController::UpdateTransparentMast() {
  QWidget* host = GetHostControl();
  if (!host || !host->isVisible()) return;
  if (m_ptrZuzWboardCtrl && m_ptrZuzWboardCtrl->IsOpenWBoard()) return host->clearMask();
  const QMargins m = GetShareMargins();
  const int r = host->width() - 1;
  const int b = host->height() - 1;
  // The bands may overlap by a row at the joints; QRegion unites them, so that changes nothing.
  QRegion bands(QRect(QPoint(0, 0), QPoint(r, m.top() - 1)));
  bands += QRect(QPoint(0, m.top()), QPoint(m.left() - 1, b - m.bottom()));
  bands += QRect(QPoint(r - m.right(), m.top()), QPoint(r, b - m.bottom()));
  bands += QRect(QPoint(0, b - m.bottom()), QPoint(r, b));
  host->setMask(bands);
}

void CUIScreenShareingRectController::OnWhiteboardOpenOrClose(bool open) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrZuzWboardCtrl, "m_ptrZuzWboardCtrl")) return;
  if (open) {
    // The tip comes up on the first opening alone: the 1 stored below skips it from then on.
    if (BaseLib::Base::IntConfigOr(kCloseTipShown, 0, true) == 0) {
      if (BaseLib::Base::IsCurPlatformType_Mac()) {
        Zuz::UIUtil::ShowToast(kCloseTip, 0);
      } else {
        Zuz::UIUtil::ShowMsgBoxAsync(GetHostControl(), kCloseTip, "提示", CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true);
      }
      BaseLib::Base::SetIntConfig(kCloseTipShown, 1, true);
    }
    m_ptrZuzWboardCtrl->show();
    m_ptrZuzWboardCtrl->repaint();
  } else {
    m_ptrZuzWboardCtrl->hide();
    // Without a stored value the drawing is cleared; a stored 0 keeps it for the next opening.
    if (BaseLib::Base::IntConfigOr(kClearOnClose, 1, false) != 0) m_ptrZuzWboardCtrl->ClearWhiteBoard();
  }
  // The mask depends on whether the whiteboard is open, so it is renewed here without waiting for
  // a move. This and the showing or hiding come before the room lookup, so a missing room costs
  // only the video layer.
  if (BaseLib::Base::IsCurPlatformType_Mac()) UpdateTransparentMast();
  auto* room = dynamic_cast<Room*>(FindControllerInternel(BaseLib::InterfaceName<Room>(), {}, true));
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideoCT")) return;
  bool screen = false;
  const CZuzHwnd window = room->GetSDKOperatorNN()->GetCurrentShareingHWnd(&screen);
  CAVVideoDrawLayer* layers = room->GetVideoLayerNN();
  // Over a window alone the whiteboard is not captured with the screen, so it is painted into the video.
  if (open && window.handle != 0 && !screen) {
    layers->AddVideoLayer(m_ptrZuzWboardCtrl, false, 0.0, kWhiteboardLayerOrder, true, {});
  } else {
    // Reached on each close and also on opening over an area or a whole screen, so the layer may
    // not have been added before.
    layers->RemoveVideoLayer(m_ptrZuzWboardCtrl, false);
  }
}

// Redraws the frame but leaves the area and the host's geometry as they are; the toast asks the
// teacher to check them.
void CUIScreenShareingRectController::OnLogicalDotsPerInchChanged() {
  if (!ZUZ_CHECK_AS(RequireCheck, GetHostControl(), "GetHostControl()")) return;
  GetHostControl()->repaint();
  Zuz::UIUtil::ShowToast("检测到屏幕缩放率发生变化，及时关注分享区域是否符合预期");
}
