#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

// The lite edition's first window, a frame around its login page.
class CUIBrambleLoginWndController : public CUIControllerBase, public IUIBrambleLoginWndController {
 public:
  using CUIControllerBase::CUIControllerBase;
  using CUIControllerBase::OnHostFrameWillFirstShow;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    CZuzRootWindowWidget* window = GetZuzRootWindow();
    ZUZ_REQUIRE(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_CornerClose);
    window->SetRootWinTitleElidedText("登录");
    window->SetRootWinClientAreaBackgroundColor(Qt::white);
  }

  void OnHostFrameWillFirstShow() override {
    Listen(&CUIBrambleLoginWndController::OnLoginEvent);
    ZUZ_REQUIRE(GetZuzRootWindow());
    GetZuzRootWindow()->raise();
  }

  // Without a user there is no other window to go on with.
  void OnHostFrameDestory() override {
    if (Zuz::Core::GetSelfTinyID() == 0) Zuz::Core::ExitApp();
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && GetHostControl()) {
      GetHostControl()->clearFocus();
      GetHostControl()->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }

 private:
  void OnLoginEvent(const ILoginCoreController::Evt_OnLogIn& login) {
    ZUZ_REQUIRE(GetZuzRootWindow());
    if (login.nErrCode == 0) GetZuzRootWindow()->close();
  }
};

ZUZ_REGISTER_CONTROLLER(CUIBrambleLoginWndController, IUIBrambleLoginWndController);
