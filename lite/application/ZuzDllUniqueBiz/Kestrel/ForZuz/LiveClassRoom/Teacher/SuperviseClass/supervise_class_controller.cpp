/*
 * Registers a controller that prepares its root window once the host frame exists and, on ShowWnd,
 * centres that window and brings it to the front.
 */
#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_windows.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

// The supervise-class window: an empty scroll area that deletes itself when closed. Main thread.
class CUIClassSuperviseClassWndController : public CUIClassControllerBase, public IUIClassSuperviseClassWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()"))
      root->setAttribute(Qt::WA_DeleteOnClose);
  }

  void ShowWnd() override {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    // A root window that has a parent is left as it is, neither moved nor raised.
    if (!ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()") || root->parent()) return;
    root->MoveRootWinToScreenCenter();
    // Also restores a minimised window, which raise() alone would not do.
    root->showNormal();
    root->raise();
  }
};

ZUZ_REGISTER_CONTROLLER(CUIClassSuperviseClassWndController, IUIClassSuperviseClassWndController);
