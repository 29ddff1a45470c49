// Connecting the page's WebSocket, logging it in, and giving up.

#include <QDeadlineTimer>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_channel_controller.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/channels.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/csc/pair_keys.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"
#include "platform/system/settings.h"

using BaseLib::Base::PostDelayInMainThread;
using Zuz::Report::Quality::kStateFailure;
using Zuz::Report::Quality::kStateSuccess;
using Zuz::UIUtil::ShowMsgBoxAsync;
using namespace Zuz::Core;

namespace {

constexpr int kConnectTimeOutMs = 30000;
constexpr int kClassReconnectMs = 10000;
constexpr int kMostConnectErrors = 6;
constexpr unsigned kMessagingIfTinyFailedAtLogin = 3;

// The login is repeated at once a few times, and then with a pause that grows.
constexpr int kQuickLogins = 5;
constexpr int kMostLogins = 50;
constexpr int kLoginPauseMs = 2000;
constexpr int kLoginPauseStepMs = 500;
constexpr int kLoginsPerPauseStep = 6;

// True the first time, and again after each long pause.
class SampleThrottle {
 public:
  bool Admit() {
    if (!next_.hasExpired()) return false;
    next_.setRemainingTime(std::chrono::seconds(30000));
    return true;
  }

 private:
  QDeadlineTimer next_;
};

void ShowAccountBan() {
  const std::string number = platform::system::SettingString("support_phone", "400-000-0000");
  const QString text = zuzSprintfSafeFmt(
      "该账号被禁止登录，如需申诉，请联系<span style='white-space: pre-line'>"
      "<font style='font-size:16px; color:rgba(255,61,0); '> {}</font></span>",
      number);
  ShowMsgBoxAsync(nullptr, text, {}, CZuzMsgBoxWidget::ZuzMsgBox_MB_USERDEFINE, {}, true, "知道了");
}

}  // namespace

bool CInitTinyChannelCoreController::JudgeUinCanUseTiny(const QString& uin) {
  if (IsAppForD12Student()) return true;
  QString users;
  if (!Zuz::CSC::GetCommonPairValue(Zuz::CSC::kStrKeyUseTinyUserList, users)) return false;
  users.remove(' ');
  return users.isEmpty() || users.split(',').contains(uin);
}

void CInitTinyChannelCoreController::SetCookiesAfterLoginComplete() {
  auto* pLogin = FindGlobalController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  const QString uid = QString::number(GetSelfTinyID());
  if (!JudgeUinCanUseTiny(uid)) {
    m_strCustomTinyIp.clear();
    return HandlerTinyConnectFailed();
  }
  const ILoginCoreController::LoginKeys keys = pLogin->GetWebSKey(false);
  m_tinyConnectParam = Zuz::Tiny::ConnectParameters(uid.toStdString(), Zuz::Tiny::UserToken(keys), m_tinyDeviceGuid);
  ZUZ_REQUIRE(m_ptrTinyWebKit);
  const QString site = IsAppForD12() ? Zuz::Hosts::TutoringSite() : Zuz::Hosts::CourseSite();
  for (const auto& [name, value] : keys) {
    const int setOK = m_ptrTinyWebKit->SetCookie("https://" + site, name, value, '.' + site, "/");
    ZUZ_ASSERT(setOK == 0);
  }
  CallTinySdkTinyConnect();
}

void CInitTinyChannelCoreController::CallTinySdkTinyConnect() {
  if (m_bTinyConnectNotRegistered && !m_tinyConnect) return FireTinyConnectFailedAfterRetryEvent();
  if (m_tinyConnectParam.isNull() || !m_tinyConnect) return;
  // The old connection is over, so a caller that repeats its request from the callback must wait for the new one.
  m_bTinyOk = false;
  CallbackAllCsRequestForTinyEvent(Zuz::Tiny::kReconnected, "tiny reconnected");
  ZUZ_INFO("【web】【tiny】清空所有上行");
  CallJsFuncWithSingleStringParam(m_tinyConnect, m_tinyConnectParam, false);
  PostDelayInMainThread(this, kConnectTimeOutMs, [this] {
    if (m_bTinyOk || IsJorumConnected()) return;
    CloseTinyChannel();
    HandlerTinyConnectFailed();
    AddSample({.state = kStateSuccess, .cmd = "TinyConnectedFailedWhenLogin", .eventName = "tiny_close"});
  });
}

void CInitTinyChannelCoreController::CloseTinyChannel() {
  if (ZUZ_CHECK_AS(FaultCheck, m_callTinySdkApi, "0")) CallTinySdkApi("close", Json::Value());
}

// The login has gone on without this channel, and the configuration allows no way back.
bool CInitTinyChannelCoreController::HasGivenWayToMessaging() const {
  auto* login = FindGlobalController<ILoginCoreController>();
  if (!login || login->TinyConnectedWhenLogin() != ILoginCoreController::kTinyFailed) return false;
  unsigned rule = kMessagingIfTinyFailedAtLogin;
  Zuz::CSC::GetCommonPairValue(Zuz::CSC::kStrKeyTinyOrSSORule, rule);
  return rule == kMessagingIfTinyFailedAtLogin;
}

void CInitTinyChannelCoreController::OnTinyImportantEvent(int type, const QString& text) {
  if (type != TinyEvent_Disconnected && HasGivenWayToMessaging()) {
    CloseTinyChannel();
    return AddSample({.state = kStateSuccess, .cmd = "TinyDisconnectedWhenNotLogin", .eventName = "tiny_close"});
  }
  ZUZ_REQUIRE(m_ptrTinyWebKit);
  if (type == TinyEvent_Connected) {
    static SampleThrottle throttle;
    if (throttle.Admit()) AddSample({.state = kStateSuccess, .eventName = "tiny_connect_succeed"});
    SendTinyLoginRequest();
    m_tinyReconnectCount = 0;
  } else if (type == TinyEvent_ConnectFailedAfterRetry) {
    HandlerTinyConnectFailed();
  } else {
    FireTinyEvent(type, text);
    if (type == TinyEvent_Disconnected) OnDisconnected();
    if (type == TinyEvent_ConnectError) OnConnectError();
  }
  TellClientWebTinyEvent(type, text);
}

void CInitTinyChannelCoreController::OnDisconnected() {
  if (std::exchange(m_bTinyOk, false)) AddSample({.state = kStateFailure, .eventName = "tiny_disconnected"});
  if (m_termid == 0 || !Zuz::FunctionSwitch::ConfigUseSSOWhenTinyDisconnected() || IsJorumConnected()) return;
  ShowMsgBoxAsync(nullptr, "网络异常导致房间断开（tiny）,正在尝试重连！");
  PostDelayInMainThread(this, kClassReconnectMs, [this, termId = m_termid] {
    if (m_bTinyOk) return ZUZ_INFO("【web】【tiny】 重连成功");
    if (termId == m_termid) ReStartClassRoom(static_cast<int>(termId));
  });
}

void CInitTinyChannelCoreController::OnConnectError() {
  m_bTinyOk = false;
  if (++m_tinyReconnectCount < kMostConnectErrors || IsJorumConnected()) return;
  m_tinyReconnectCount = 0;
  HandlerTinyConnectFailed();
}

void CInitTinyChannelCoreController::NeedChangeTinyIp(bool, QString address) {
  m_strCustomTinyIp = std::move(address);
  if (m_tinyReconnectCount > 0) HandlerTinyConnectFailed();
}

void CInitTinyChannelCoreController::HandlerTinyConnectFailed() {
  m_bTinyOk = false;
  FireTinyConnectFailedAfterRetryEvent(m_strCustomTinyIp.isEmpty() ? QString()
                                                                   : "CustomTinyConnect=" + m_strCustomTinyIp);
  static SampleThrottle throttle;
  if (throttle.Admit())
    AddSample(
        {.state = kStateFailure, .eventName = "tiny_connected_failed", .errMsg = m_strCustomTinyIp.toStdString()});
}

void CInitTinyChannelCoreController::FireTinyConnectFailedAfterRetryEvent(const QString& text) {
  FireTinyEvent(TinyEvent_ConnectFailedAfterRetry, text);
}

void CInitTinyChannelCoreController::SendTinyLoginRequest() {
  Json::Value request;
  request["baseInfo"]["url"] = "tiny.unifiedConn";
  ++m_tinyLoginCount;
  m_tinyLoginSeq = SendSequenced(request);
}

void CInitTinyChannelCoreController::OnSendTinyLoingRsp(const std::string& rsp) {
  using namespace Zuz::Tiny;
  ZUZ_INFO("tiny登录rsp:{}", rsp);
  const Json::Value root = platform::ParseJson(rsp).value_or({});
  if (root.isNull()) ZUZ_ERROR("【web】【tiny】 tiny login回包解析失败");
  const Json::Value& result = platform::JsonMember(root, "rsp");
  const int errCode = platform::JsonInt(result, "errCode");
  const int code = errCode != 0 ? errCode : platform::JsonInt(result, "channelCode");
  if (code == kAuthenticationFailed) return HandleFatalError(code);

  const bool succeeded = !root.isNull() && code == 0;
  const bool worthRepeating = !IsFatalError(code) && !NotRetriedText(code);
  if (!succeeded && worthRepeating && m_tinyLoginCount < kQuickLogins) return SendTinyLoginRequest();
  m_bTinyOk = succeeded;
  ZUZ_ERROR("tiny login {}:{}", succeeded, code);
  AddSample({.state = succeeded ? kStateSuccess : kStateFailure, .eventName = "tiny_login_end"});
  if (!succeeded) return OnTinyLoginFailed(code);

  m_tinyLoginCount = 0;
  // A new connection knows nothing of the class that is open.
  if (m_termid != 0) NotifyClassRoomInfo(true, m_termid);
  FireTinyEvent(TinyEvent_Connected);
}

void CInitTinyChannelCoreController::OnTinyLoginFailed(int code) {
  const char* reason = Zuz::Tiny::NotRetriedText(code);
  if (Zuz::Tiny::IsFatalError(code) || !IsJorumConnected()) {
    m_tinyLoginCount = 0;
    CloseTinyChannel();
    FireTinyConnectFailedAfterRetryEvent("tiny login failed");
  } else if (reason || m_tinyLoginCount >= kMostLogins) {
    ShowMsgBoxAsync(nullptr, zuzSprintfSafeFmt("与服务器连接断开，请退出重新登录({} {})。", code, reason ? reason : ""),
                    "提示", CZuzMsgBoxWidget::ZuzMsgBox_MB_OK,
                    {this, [](CZuzMsgBoxWidget::ZuzMsgBoxID) { ExitApp(); }});
  } else {
    const int pause = kLoginPauseMs + m_tinyLoginCount / kLoginsPerPauseStep * kLoginPauseStepMs;
    PostDelayInMainThread(this, pause, [this] { SendTinyLoginRequest(); });
  }
}

void CInitTinyChannelCoreController::HandleFatalError(int errCode) {
  if (!ZUZ_CHECK(errCode)) return;
  static bool s_reenter = false;
  const bool banned = errCode == Zuz::Tiny::kAuthenticationFailed || errCode == Zuz::Tiny::kTicketRefused;
  if (!banned || std::exchange(s_reenter, true)) return;
  EndAllClassRoom();
  CloseTinyChannel();
  if (auto* pLogin = TryFindController<ILoginCoreController>(); ZUZ_CHECK_POINTER(pLogin))
    pLogin->ClearSavedLoginKeysInfo();
  Zuz::UIUtil::CloseAllMessageBox();
  ShowAccountBan();
  RestartApp();
}

void CInitTinyChannelCoreController::OnKickOff() {
  FireEvent(Evt_TinyTickedOff());
  CloseTinyChannel();
  AddSample({.state = kStateSuccess, .eventName = "tiny_kickoff"});
}
