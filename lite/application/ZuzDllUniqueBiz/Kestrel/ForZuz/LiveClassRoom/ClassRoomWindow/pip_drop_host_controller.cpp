/*
 * Takes in the teacher's camera frame when the remote video side announces it, and shows the
 * column's place only while there is something to show. The event carries the frame in and the
 * answer out: OnPipStateChange moves the frame under the host and sets `handled` on the same
 * object. ShowPip changes visibility alone and moves no frame.
 */
#include <QBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/framework/edubase/edudebug/debug.h"

// The place at the top of the classroom window's right column that takes the teacher's floating camera while a share
// fills the big view; hidden while it holds nothing. Main thread.
class CUIAcceptPIPWinDragDropHostController : public CUIClassControllerBase,
                                              public IUIAcceptPIPWinDragDropHostController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return;
    // A layout that the host brings along is kept.
    if (!host->layout()) {
      auto* layout = new QVBoxLayout(host);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
    }
    host->hide();
    Listen<IUIRemoteVideoRenderController::Evt_TeachearPipStateChange>(
        &CUIAcceptPIPWinDragDropHostController::OnPipStateChange);
  }

  void ShowPip(bool show) override {
    if (QWidget* host = GetHostControl(); ZUZ_CHECK_AS(SafePointerCheck, host, "GetHostControl()"))
      host->setVisible(show);
  }

 private:
  void OnPipStateChange(IUIRemoteVideoRenderController::Evt_TeachearPipStateChange& event) {
    QWidget* frame = event.renderFrame;
    // The frame is not moved out here; only the place is hidden, and `handled` stays as it came.
    if (!event.show || !frame) return ShowPip(false);
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(SafePointerCheck, host, "GetHostControl()")) return;
    Zuz::UIUtil::MoveSelfToNewParentWidget(frame, host, true);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt hides a widget that gets a new parent, so it must be shown again.
    frame->show();
    // Set only once the frame lies in the host; without a host the event goes back unmarked.
    event.handled = true;
    ShowPip(true);
  }
};

ZUZ_REGISTER_CONTROLLER(CUIAcceptPIPWinDragDropHostController, IUIAcceptPIPWinDragDropHostController);
