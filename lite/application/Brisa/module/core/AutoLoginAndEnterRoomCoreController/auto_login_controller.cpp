#include "lite/application/Brisa/interfaces/auto_login.h"
#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using BaseLib::Base::PostDelayInMainThread;
using Login = ILoginCoreController;

class CAutoLoginAndEnterRoomCoreController final : public CCoreControllerBase,
                                                   public IAutoLoginAndEnterRoomCoreController {
  Q_DECLARE_TR_FUNCTIONS(CAutoLoginAndEnterRoomCoreController)
  using Self = CAutoLoginAndEnterRoomCoreController;

 public:
  void OnInitController() override {
    Listen<IUIFirstPageWndController::Evt_WindowWillFirstShow>(&Self::OnCourseListWndWillFirstShow);
    Listen<Login::Evt_OnSSOLogInFail>([] { ZUZ_ERROR("【自动登录和进房】SSO登录失败"); });
    Listen(&Self::OnLoginResult);
    Listen(&Self::OnPendingUinLoginNotify);
  }

  bool IsAutoLoginAndEnterRoomMode() override { return m_bAutoLoginAndEnterRoomMode; }

  void OnEnterEoomResult(bool entered) override {
    if (!m_bAutoLoginAndEnterRoomMode) return;
    if (entered) ZUZ_INFO("【自动登录和进房】进房成功");
    // Later, so that the caller still finds the mode on.
    PostDelayInMainThread(this, 0, [this] { QuitAutoLoading(); });
  }

 private:
  void OnPendingUinLoginNotify(const Login::Evt_OnPendingUinLoginNotify& event) {
    if (!event.canFastLogin && !event.canNormalLogin) return;
    ZUZ_INFO("【自动登录和进房】当前pending的帐号支持自动{}登录", event.canFastLogin ? "快速" : "普通");
    ZUZ_ASSERT(!m_bAutoLoginAndEnterRoomMode);
    m_bAutoLoginAndEnterRoomMode = true;
  }

  void OnLoginResult(const Login::Evt_OnLogIn& event) {
    if (event.nErrCode != 0) {
      ZUZ_ERROR("【自动登录和进房】PARLO登录失败");
      return PostDelayInMainThread(this, 0, [this] { OnLoginFailed(); });
    }
    if (Zuz::VykZuzProto::GetPendingStartCourseInfo().termId == 0) QuitAutoLoading();
    ZUZ_INFO("【自动登录和进房】自动登录成功");
  }

  void OnLoginFailed() {
    Zuz::UIUtil::ShowToast(tr("登录失败，请重试(042-107.1)"));
    QuitAutoLoading();
  }

  void OnCourseListWndWillFirstShow() {
    if (!m_bAutoLoginAndEnterRoomMode) return;
    ZUZ_INFO("【自动登录和进房】最小化课程列表界面");
    auto* pFirstPage = TryFindController<IUIFirstPageWndController>();
    if (ZUZ_ASSERT(pFirstPage)) pFirstPage->MinimizeOrRestoreWnd(true);
  }

  void QuitAutoLoading() { m_bAutoLoginAndEnterRoomMode = false; }

  bool m_bAutoLoginAndEnterRoomMode = false;
};

ZUZ_REGISTER_CORE_CONTROLLER(CAutoLoginAndEnterRoomCoreController, IAutoLoginAndEnterRoomCoreController);

}  // namespace
