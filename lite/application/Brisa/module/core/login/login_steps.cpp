#include "lite/application/Brisa/module/core/login/login_core_controller.h"

#include <QNetworkProxy>
#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/net/http_mgr.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/network/network_thread.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace Core = Zuz::Core;
namespace JsonReply = Zuz::JsonReply;
using BaseLib::Base::PostDelayInMainThread;
using Tiny = IInitTinyChannelCoreController;

constexpr int kUserInfoDelayMs = 100;
constexpr int kSignatureRequests = 5;
constexpr int kFailuresBeforeDroppingProxy = 3;
constexpr int kLoginStateExpired = 100000;
constexpr size_t kShortestSignature = 2;
constexpr int kMessagingRetries = 5;
constexpr int kMessagingRetryDelayMs = 500;
constexpr int kFailureDelayMs = 100;
constexpr int kNoticeDelayMs = 1000;

// The deployment's own proxy lies beneath this one and stays.
void DropSystemProxy() {
  const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
  if (proxy.type() == QNetworkProxy::NoProxy) return;
  Zuz::UIUtil::ShowMsgBoxAsync(
      nullptr,
      zuzSprintfSafeFmt("当前系统代理({}:{} {})无法进行网络通信，可能会导致功能异常，请检查系统代理。",
                        proxy.hostName(), proxy.port(), proxy.type()),
      CLoginCoreController::tr("提示"));
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  Zuz::Net::GetHttpMgrInstance()->ZuzSetProxy(QNetworkProxy());
}

void AnnounceEnvironment(Core::TestEvnType environment) {
  if (environment == Core::TET_TestEvn_TestSSOEvn) Zuz::UIUtil::ShowToast("进入【测试】环境");
  if (environment == Core::TET_TestEvn_NormalSSOEvn) Zuz::UIUtil::ShowToast("进入【测试】环境 (通道是正式通道)");
  if (environment == Core::TET_UatEvn_NormalSSOEvn) Zuz::UIUtil::ShowToast("进入【预发布】环境 (通道是正式通道)");
}

}  // namespace

void CLoginCoreController::GoToStep(LoginStep step) {
  m_currentLoginStep = step;
  ContinueNextLoginStep();
}

void CLoginCoreController::ContinueNextLoginStep() {
  Evt_OnLoginStepChange event;
  event.nCurStep = m_currentLoginStep;
  FireEvent(event);
  ZUZ_ASSERT(m_LoginType != NotLogingYet);
  ZUZ_INFO("[login] cur step: :{}, skeycount::{}", m_currentLoginStep, m_skeyCookies.size());

  switch (m_currentLoginStep) {
    case STEP_2_SKey_Complete:
      return OnKeysComplete();
    case STEP_3_ParloSign_Complete:
      return LoginTinySDK();
    case STEP_3_2_Tiny_Connectted:
      LoginParlo();
      return GoToStep(STEP_4_Parlo_Logining);
    case STEP_4_Parlo_Complete:
      return GoToStep(STEP_5_All_Complete);
    case STEP_5_All_Complete:
      return PostDelayInMainThread(this, 0, [this] { OnAllLoginStepComplete(); });
    default:
      return;
  }
}

void CLoginCoreController::OnKeysComplete() {
  Core::SetSelfTinyID(m_CurrentUin);
  // Asking for the folder points the per-user settings at it.
  Core::GetMyAppDataDir();
  if (Core::IsClassRoomNewCloudType()) {
    m_currentLoginStep = STEP_3_ParloSign_Fetching;
    m_nFetchSignRetry = 0;
    FetchParloLoginSign();
  } else {
    GoToStep(STEP_3_ParloSign_Complete);
  }
  PostDelayInMainThread(this, kUserInfoDelayMs, [this] { FetchSelfUserInfo(); });
}

void CLoginCoreController::FetchParloLoginSign() {
  if (m_nFetchSignRetry == kFailuresBeforeDroppingProxy) DropSystemProxy();
  const QString url = zuzSprintfSafeFmt("https://{}/cgi-proxy/nimbo/get_login_sig?buss_type={}&uint32_sdk_appid={}",
                                        Core::GetDomainString(), IsForD12Class() ? 1 : 0, Core::Ver_GetParloAppid());
  if (Zuz::Net::CallWebCGI(this, url, std::bind_front(&CLoginCoreController::OnCGIFetchedParloSign, this))) return;
  // Refused for its rate, and so never answered.
  OnCGIFetchedParloSign({.errorCode = Zuz::Net::kErrorLocal}, {});
}

bool CLoginCoreController::RetryParloLoginSign() {
  if (++m_nFetchSignRetry >= kSignatureRequests) return false;
  FetchParloLoginSign();
  return true;
}

void CLoginCoreController::OnCGIFetchedParloSign(const Zuz::Net::NetErrorInfo& error, const QString& body) {
  if (error.errorCode != 0) {
    if (RetryParloLoginSign()) return;
    return OnLoginFailed_AndRestartAppOrClearLoginState(zuzSprintfSafeFmt(
        "获取登录sign失败，请检查网络或代理设置后重试。\n({}{} {})\n", error.errorString, error.errorCode, body));
  }

  const Json::Value reply = JsonReply::Parse(body);
  if (!JsonReply::Succeeded(reply)) {
    const bool expired = platform::JsonInt(reply, "retcode") == kLoginStateExpired;
    if (!expired && RetryParloLoginSign()) return;
    ClearSavedLoginKeysInfo();
    return OnLoginFailed_AndRestartAppOrClearLoginState(
        expired ? "登录态已经过期，为了你的账号安全请重新登录。\n"
                : zuzSprintfSafeFmt("获取登录sign失败，请检测网络后重试。\n(err=,errmsg={})", body));
  }

  const Json::Value& result = JsonReply::ResultOf(reply);
  std::string signature = platform::JsonString(result, "bytes_sig");
  if (signature.size() >= kShortestSignature) {
    m_strParloSig = std::move(signature);
    GoToStep(STEP_3_ParloSign_Complete);
  } else if (const int appId = platform::JsonInt(result, "uint32_sdk_appid")) {
    Core::FrameworkPrivite::RestarAppWithNewParloAppid(appId, 0);
  } else {
    OnLoginFailed_AndRestartAppOrClearLoginState(zuzSprintfSafeFmt("解析登录sign失败，请稍后重试。\n( {})", body));
  }
}

void CLoginCoreController::LoginTinySDK() {
  if (!Zuz::FunctionSwitch::IsConfigEnableTiny()) {
    LoginParlo();
    return GoToStep(STEP_4_Parlo_Logining);
  }
  m_nTinyStateWhenLogin = kTinyConnecting;
  FireEvent(Evt_OnLogCookiesGetEnd());
  // A channel that knows its outcome already has moved the login on inside the event.
  if (m_currentLoginStep == STEP_3_ParloSign_Complete) GoToStep(STEP_3_1_Tiny_Connecting);
}

void CLoginCoreController::OnTinyEvent(const Tiny::Evt_TinyEvent& event) {
  const bool waiting =
      m_currentLoginStep == STEP_3_ParloSign_Complete || m_currentLoginStep == STEP_3_1_Tiny_Connecting;
  if (event.eventType == Tiny::TinyEvent_Connected) {
    m_nTinyStateWhenLogin = kTinyConnected;
    if (m_currentLoginStep <= STEP_3_1_Tiny_Connecting) GoToStep(STEP_3_2_Tiny_Connectted);
    return;
  }

  const bool gaveUp = event.eventType == Tiny::TinyEvent_ConnectFailedAfterRetry;
  const bool failed =
      gaveUp || event.eventType == Tiny::TinyEvent_WebLoadFailed || event.eventType == Tiny::TinyEvent_Disconnected;
  if (!failed || !waiting) return;
  m_nTinyStateWhenLogin = kTinyFailed;
  if (gaveUp && event.extInfo.contains("CustomTinyConnect")) {
    Zuz::UIUtil::ShowToast(tr("登录失败，正在退出重试。"));
    return Core::RestartApp(0, Core::kCloudTypeNew, event.extInfo);
  }
  GoToStep(STEP_3_2_Tiny_Connectted);
}

void CLoginCoreController::LoginParlo() {
  if (!Zuz::FunctionSwitch::IsConfigEnableSSO()) return GoToStep(STEP_4_Parlo_Complete);
  if (!ZUZ_ASSERT(!m_bParloLoginComplete)) return;
  if (m_nParloLoginRetry > 0) {
    ZUZ_INFO("登录发生错误 重试第{}次。", m_nParloLoginRetry);
  } else {
    ZUZ_CHECK(m_currentLoginStep == STEP_3_ParloSign_Complete || m_currentLoginStep == STEP_3_2_Tiny_Connectted);
  }
  m_currentLoginStep = STEP_4_Parlo_Logining;
  m_parloLoginCounter.Start();

  auto* messaging = FindController<IJorumCoreController>();
  ZUZ_REQUIRE(messaging);
  const Core::TestEvnType environment = Core::GetTestEvnType();
  AnnounceEnvironment(environment);
  messaging->LogIn(std::to_string(m_CurrentUin), m_strParloSig, IsForD12Class(),
                   environment == Core::TET_TestEvn_TestSSOEvn, environment == Core::TET_TestEvn_NormalSSOEvn);
}

void CLoginCoreController::OnParloLogin(const IJorumCoreController::Evt_LogIn& event) {
  if (Core::IsExitingApp()) return;
  if (event.nResult != 0) {
    ZUZ_ERROR("[login]LoginIM Error:{} {}", event.nResult, event.strTinyIdOrErr);
    return OnParloLoginFailed();
  }
  ZUZ_INFO("LoginIM OK");
  SyncUpCSCValuesAfterLogin();
  m_strParloTinyId = event.strTinyIdOrErr;
  if (BaseLib::Base::IntConfigOr("UinHaveRightToBeginClass", 0, true) != 0)
    PostDelayInMainThread(this, kNoticeDelayMs, [this] { ShowImportantNotice(); });
  m_bParloLoginComplete = true;
  GoToStep(STEP_4_Parlo_Complete);
}

void CLoginCoreController::OnParloLoginFailed() {
  m_bParloLoginComplete = false;
  if (ZUZ_ASSERT(m_nParloLoginRetry < kMessagingRetries)) {
    ++m_nParloLoginRetry;
    return PostDelayInMainThread(this, kMessagingRetryDelayMs, [this] { LoginParlo(); });
  }
  LogOut();
  m_nParloLoginRetry = 0;
  PostDelayInMainThread(this, kFailureDelayMs, [this] {
    OnLoginFailed_AndRestartAppOrClearLoginState(tr("登录失败，请检查网络连接或重试登录。"));
  });
}
