#include "lite/application/Brisa/module/core/login/login_core_controller.h"

#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"

namespace {

namespace Core = Zuz::Core;
namespace Quality = Zuz::Report::Quality;
using Zuz::UIUtil::ShowMsgBoxAsync;

constexpr int kDayMs = 24 * 3600 * 1000;
constexpr int kRestartDelayMs = 500;
constexpr qint64 kSecondMessengerLoginLifeMs = 2 * 3600 * 1000;
// An account type that stored records may name, though no login gives it any more.
constexpr unsigned kPellorLogin = 2;
constexpr int kLoginFailedCode = -100;
constexpr int kExitFakeLiveLoginFailed = 10001;
constexpr int kExitFakeLiveKickedOff = 10009;

// A message may quote a server's page, which the box would show as rich text.
QString WithoutMarkup(QString message) { return message.remove('<').remove("/>"); }

QWidget* MainWindowOf(const CCoreControllerBase* controller) {
  return qobject_cast<QWidget*>(controller->GetContextMainWndObj());
}

}  // namespace

void CLoginCoreController::LogOut() {
  if (m_CurrentUin == 0) return;
  if (m_bParloLoginComplete) {
    auto* messaging = Core::FindGlobalController<IJorumCoreController>();
    if (ZUZ_CHECK_POINTER(messaging)) messaging->LogOut();
  }
  if (m_nTinyStateWhenLogin == kTinyConnected) {
    auto* pTinyController = Core::FindGlobalController<IInitTinyChannelCoreController>();
    if (ZUZ_CHECK_POINTER(pTinyController)) pTinyController->CloseTinyChannel();
  }
  m_LoginAccountLocker.reset();
}

void CLoginCoreController::OnSSOKickOff(const IJorumCoreController::Evt_ForceOffline& event) {
  ReportLoginEvent(Quality::kLevelNormal, Quality::kStateSuccess, 0, {}, "ssokickoff");
  OnKickOff(event.wasConnected ? tr("您的账号在其他地方登录, 您已被强迫下线") : tr(" 登录超时, 请检查网络或重新登录"));
}

void CLoginCoreController::OnKickOff(const QString& message) {
  if (Core::IsExitingApp() || std::exchange(m_bKickedOff, true)) return;
  FireEvent(Evt_OnKickOff());
  Core::EndAllClassRoom();
  if (!BaseLib::Debug::IsDebugKeyExist_WithIO()) {
    Core::CleanCacheAsync(this, {}, "tickout logout", true);
    ClearSavedLoginKeysInfo();
    StoredLogin::ForgetLastAccount();
  }

  // The controller may be gone when the box closes, so nothing below uses it.
  Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(nullptr, message, tr("提示"), CZuzMsgBoxWidget::ZuzMsgBox_MB_OK);
  if (Zuz::VykZuzProto::GetFackLivePlayFileDir().size() > 1) return Core::ExitApp({}, kExitFakeLiveKickedOff);
  if (!Core::IsAppSubTypeForLite()) StoredLogin::Clear();
  Core::ExitApp();
}

void CLoginCoreController::OnLoginFailed_AndRestartAppOrClearLoginState(const QString& message) {
  const QString text = WithoutMarkup(message);
  if (Core::IsAppSubTypeForLite()) {
    Core::CleanCacheAsync(this, {}, "登录失败退出重进", false);
    return BaseLib::Base::PostDelayInMainThread(this, kRestartDelayMs, [this, text] { HandleRestartApp(text); });
  }
  ShowMsgBoxAsync(MainWindowOf(this), text);
  ClearSavedLoginKeysInfo();
  auto* pLogWnd = TryFindController<IUITarnLoginWndController>();
  if (ZUZ_CHECK_POINTER(pLogWnd)) pLogWnd->ResetLoginWnd();
  if (!std::exchange(m_failureReported, true)) ReportFailure(text);
}

void CLoginCoreController::HandleRestartApp(const QString& message) {
  if (Zuz::VykZuzProto::IsNoUIModeForFakeLive()) return Core::ExitApp({}, kExitFakeLiveLoginFailed);
  ShowMsgBoxAsync(MainWindowOf(this), message);
  ReportFailure(message);
  Core::RestartApp();
}

void CLoginCoreController::ReportFailure(const QString& message) const {
  ReportLoginEvent(Quality::kLevelFailure, Quality::kStateFailure, kLoginFailedCode, message.toStdString(), {});
}

void CLoginCoreController::RequestReStartWhenNeedUpdateInPellorOrMurmelAccount() {
  if (m_LoginType != kPellorLogin && m_LoginType != MrlLogin) return;
  if (GetTimeAfterLogin() <= kSecondMessengerLoginLifeMs) return;
  ShowMsgBoxAsync(MainWindowOf(this), tr(" 登录态已过期，请重新登录上课客户端。"));
  Core::RestartToPellorLogin();
}

void CLoginCoreController::CheckLoginStateExpiry() {
  if (m_expiryWarningDay != 0 || CanDirectLoginLastUser() == m_CurrentUin) return;
  m_expiryWarningDay = 1;
  BaseLib::Base::SetTimerWithoutErase(this, kDayMs, [this] { WarnOfExpiry(); });
}

void CLoginCoreController::WarnOfExpiry() {
  const int day = m_expiryWarningDay++;
  if (day == 1) ShowMsgBoxAsync(nullptr, tr("当前登录态将在1天后过期，届时建议重新登录"), tr("提示"));
  if (day == 2) ShowMsgBoxAsync(nullptr, tr("登录态将过期，建议重新登录"), tr("提示"));
  if (day == 3) Core::ExitApp(tr("登录态过期，请重新登录"));
}
