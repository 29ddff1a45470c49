#include <QBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr QSize kMinimumSize{100, 100};
constexpr int kUnlimited = 99999;

}  // namespace

// The teacher's video in a small window at the classroom window's corner. Main thread.
class CUIPIPRenderWndController : public CUIClassControllerBase, public IUIPIPRenderWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    CZuzRootWindowWidget* root = Root();
    if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
    root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
    root->SetHideOnClose(true);
    root->HideMaxButton(true, true);
    root->setMinimumSize(kMinimumSize);
    Listen<IUIRemoteVideoRenderController::Evt_TeachearPipStateChange>(&CUIPIPRenderWndController::OnPipStateChange);
    Listen<IUIClassRoomWindowController::Evt_SwithMiniWnd>(
        [this](const IUIClassRoomWindowController::Evt_SwithMiniWnd& event) {
          if (!event.bMini) AdjustWndPosition();
        });
    Listen<IUIClassRoomWindowController::Evt_SwithToMiniWndEnd>([this] { AdjustWndPosition(); });
  }

  void ShowPipWin(bool show) override {
    if (CZuzRootWindowWidget* root = Root(); ZUZ_CHECK_AS(SafePointerCheck, root, "GetZuzRootWindow()"))
      root->setVisible(show);
    Evt_PipRenderWinShow event;
    event.show = show;
    FireEvent(event);
  }

 private:
  CZuzRootWindowWidget* Root() const { return qobject_cast<CZuzRootWindowWidget*>(GetHostControl()); }

  void OnPipStateChange(IUIRemoteVideoRenderController::Evt_TeachearPipStateChange& event) {
    QWidget* frame = event.renderFrame;
    if (!event.show || !frame) return ShowPipWin(false);
    QPointer<QWidget> container;
    if (!GetElementByNameFromHost("widgetPipContianer", container) ||
        !ZUZ_CHECK_AS(RequireCheck, container, "widgetPipContianer"))
      return;
    Zuz::UIUtil::MoveSelfToNewParentWidget(frame, container, true);
    frame->clearMask();
    frame->setMaximumSize(kUnlimited, kUnlimited);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frame->show();
    event.handled = true;
    if (std::exchange(m_bFirstShow, false)) AdjustWndPosition();
    ShowPipWin(true);
  }

  // The bottom-right pixel lies one pixel inside the classroom window's frame.
  void AdjustWndPosition() {
    auto* windowController = TryFindController<IUIClassRoomWindowController>();
    QWidget* classroom = windowController ? windowController->GetWindow() : nullptr;
    if (!ZUZ_CHECK_AS(RequireCheck, classroom, "pWin && pWin->GetWindow()")) return;
    CZuzRootWindowWidget* root = Root();
    if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
    const QRect frame = classroom->frameGeometry();
    root->move(frame.right() - root->width(), frame.bottom() - root->height());
  }

  bool m_bFirstShow = true;
};

ZUZ_REGISTER_CONTROLLER(CUIPIPRenderWndController, IUIPIPRenderWndController);
