/*
 * Prepares the render widget with a transparent whiteboard on top, ties that board to the teacher
 * toolbar, and adds or removes it as a layer of the room's video. SetUpRenderWidget has to run
 * first, because the other methods work on the board it creates. EnableWboardAndTools then
 * connects the board's signal, and from there OnWhiteboardOpenOrEnable follows each opening and
 * closing. UpdateWboardAsRenderRect is reached by three routes: a resize, the opening of the
 * board, and a timer that runs while it is open.
 */
#include <QMouseEvent>
#include <QTimer>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VideoShare/video_file_share_tab_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

// The whiteboard over the played video: it covers exactly the picture, never the black bars beside it, and while it
// is open it is drawn into the outgoing video, so that the students see the drawing on the video.

namespace {

using Zuz::RenderProperty::kRealRenderRect;
constexpr int kRealignEveryMs = 1500;
// Above the other layers of the outgoing video.
constexpr int kWhiteboardLayerOrder = 99;

}  // namespace

void CUIClassRoomVideoFileShareTabPageController::SetUpRenderWidget() {
  // Qt paints this palette colour only because autoFillBackground is switched on below; the brush
  // alone would change nothing.
  QPalette palette = m_MediaRenderWidget->palette();
  palette.setBrush(QPalette::All, m_MediaRenderWidget->backgroundRole(), QBrush(Qt::black));
  m_MediaRenderWidget->setPalette(palette);
  m_MediaRenderWidget->setAutoFillBackground(true);
  // Returning false passes the event on to the widget. Only a right press that a listener marks as
  // handled is swallowed.
  m_eventFilter.InstallEventFilter(m_MediaRenderWidget, [this](QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
      UpdateWboardAsRenderRect();
    } else if (event->type() == QEvent::MouseButtonPress) {
      if (!ZUZ_CHECK_AS(SafePointerCheck, m_MediaRenderWidget, "m_MediaRenderWidget")) return false;
      const auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() != Qt::RightButton) return false;
      Evt_OnRenderWidgetRButtonClick click;
      click.pos = press->localPos().toPoint();
      click.renderRect = m_MediaRenderWidget->property(kRealRenderRect).toRect();
      FireEvent(click);
      return click.handled;
    }
    return false;
  });
  // As a child of the render widget, the board is deleted with it and takes its geometry in that
  // widget's coordinates.
  m_ptrZuzWboardCtrl = new CZuzWBoardCtrl(m_MediaRenderWidget);
  m_ptrZuzWboardCtrl->setObjectName("ZuzWboardCtrl");
  // Alpha 0 lets the video show through wherever nothing is drawn.
  m_ptrZuzWboardCtrl->SetWboardFrmBkgClr(QColor(255, 255, 255, 0));
  m_ptrZuzWboardCtrl->hide();
}

void CUIClassRoomVideoFileShareTabPageController::EnableWboardAndTools(bool enable, bool clearWhenDisable) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_ptrZuzWboardCtrl, "m_ptrZuzWboardCtrl")) return;
  auto* toolbar = TryFindController<IUISubTeacherToolBarController>();
  if (!ZUZ_CHECK_AS(SafePointerCheck, toolbar, "pToolbarCT")) return;
  CZuzWboardCtrlToolBarCtrlFlatVersion* tools = toolbar->GetWBoardToolbarCtrls();
  if (!ZUZ_CHECK_AS(SafePointerCheck, tools, "ptrWhiteTools")) return;
  m_ptrZuzWboardCtrl->setVisible(enable);
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(SafePointerCheck, room, "pVideoCT")) return;
  if (enable) {
    tools->AttachWhiteBoard(m_ptrZuzWboardCtrl);
    tools->ClearContentWhenExitWhiteBoard(true);
    m_ptrZuzWboardCtrl->SelectToolToNothing();
    // It starts closed; the toolbar opens it.
    m_ptrZuzWboardCtrl->OpenWBoard(false);
    // Enabling twice with no disable between would otherwise leave two connections, and the
    // handler would run twice for each signal.
    disconnect(m_ptrZuzWboardCtrl, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, this, nullptr);
    ZUZ_CHECK_AS(FaultCheck,
                 connect(m_ptrZuzWboardCtrl, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, this,
                         [this](bool open, bool enabled) { OnWhiteboardOpenOrEnable(open, enabled); }),
                 "connection");
    return;
  }
  tools->DetachWhiteBoard(m_ptrZuzWboardCtrl);
  m_ptrZuzWboardCtrl->OpenWBoard(false);
  // The layer and the timer are removed here directly, so the teardown does not depend on
  // OpenWBoard(false) emitting its signal.
  room->GetVideoLayerNN()->RemoveVideoLayer(m_ptrZuzWboardCtrl, false);
  BaseLib::Base::EraseTimer(m_pWboardRectTimer);
  disconnect(m_ptrZuzWboardCtrl, &CZuzWBoardCtrl::Signal_OnWBoardOpenOrEnableChagne, this, nullptr);
  // Without clearWhenDisable the drawing stays on the hidden board.
  if (clearWhenDisable) m_ptrZuzWboardCtrl->ClearWhiteBoard();
}

// Both flags must be true to show the layer; a board that is open but disabled is torn down like a
// closed one.
void CUIClassRoomVideoFileShareTabPageController::OnWhiteboardOpenOrEnable(bool open, bool enabled) {
  auto* room = TryFindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(SafePointerCheck, room && m_ptrZuzWboardCtrl, "pVideoCT")) return;
  if (open && enabled) {
    // Aligned before the layer is added, so the board does not enter the video with an outdated
    // rectangle.
    UpdateWboardAsRenderRect();
    // The picture's rectangle can change without a resize of the widget, for example with a video
    // of other proportions, and no event here reports that, hence the polling.
    BaseLib::Base::SetTimer(this, m_pWboardRectTimer, kRealignEveryMs, [this] { UpdateWboardAsRenderRect(); });
    // The layer replaces an earlier one of the same widget, so opening twice draws it once.
    room->GetVideoLayerNN()->AddVideoLayer(m_ptrZuzWboardCtrl, false, 0.0, kWhiteboardLayerOrder, true, {});
    return;
  }
  room->GetVideoLayerNN()->RemoveVideoLayer(m_ptrZuzWboardCtrl, false);
  BaseLib::Base::EraseTimer(m_pWboardRectTimer);
}

void CUIClassRoomVideoFileShareTabPageController::UpdateWboardAsRenderRect() {
  if (!m_MediaRenderWidget || !m_ptrZuzWboardCtrl)
    return ZUZ_REPORT(SafePointerCheck, "m_MediaRenderWidget && m_ptrZuzWboardCtrl");
  // A closed board is left where it is; opening it realigns it first, so resizes missed meanwhile
  // do no harm.
  if (!m_ptrZuzWboardCtrl->IsOpenWBoardAndEnabled()) return;
  // In a 1600x1000 widget showing a 16:9 picture, a rectangle of 0,50 with size 1600x900 leaves
  // the 50-pixel bars above and below uncovered.
  m_ptrZuzWboardCtrl->setGeometry(m_MediaRenderWidget->property(kRealRenderRect).toRect());
}
