// The hidden page: loading it, watching it and calling it.

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_channel_controller.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/base/uuid.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/base/json.h"

using namespace BaseLib::Base;
using namespace Zuz::Core;

namespace {

constexpr char kGuidKey[] = "GuidCreatedAfterInstall";
constexpr char kGuidTimeKey[] = "CreateGuidTime";
constexpr QRect kDiagnosisWindow(0, 0, 201, 201);
constexpr int kFirstHttpError = 400;

constexpr int kLoadTimeOutMs = 20000;
constexpr int kRegistrationTimeMs = 5000;
constexpr int kReloadPauseMs = 3000;
constexpr int kFailuresBeforeAsking = 6;
constexpr int kSweepIntervalMs = 10000;
constexpr int kLongestSilenceMs = 8000;

QString PageAddress() {
  QString page;
  if (IsAppForD12()) {
    const char* path = IsAppForD12Student() ? "/student/swInit-tiny-pc-sdk.html" : "/teacher/swInitV3.html";
    page = "https://" + Zuz::Hosts::TutoringSite() + path;
  } else if (ZUZ_CHECK_AS(FaultCheck, IsAppForZuz(), "0")) {
    page = "https://" + Zuz::Hosts::CourseSite() + "/teacher-client/swInit.html";
  }
  if (BaseLib::Debug::IsDebugKeyExist_WithCache()) page += "?tinylog=1&log=1";
  return zuzSprintfSafeFmt("{}?protover={}", page, Ver_GetProtoVer());
}

qint64 InstallationTime() {
  const QFileInfo folder(QCoreApplication::applicationDirPath());
  // Some file systems keep no time of birth.
  return folder.birthTime().isValid() ? folder.birthTime().toSecsSinceEpoch() : 0;
}

bool TinyLoginedWhenUserLogin() {
  auto* login = FindGlobalController<ILoginCoreController>();
  return login && login->TinyConnectedWhenLogin() == ILoginCoreController::kTinyConnected;
}

}  // namespace

ZUZ_REGISTER_CORE_CONTROLLER(CInitTinyChannelCoreController, IInitTinyChannelCoreController);

CInitTinyChannelCoreController::~CInitTinyChannelCoreController() {
  if (!m_ptrTinyWebKit) return;
  m_ptrTinyWebKit->disconnect(this);
  m_ptrTinyWebKit->deleteLater();
}

void CInitTinyChannelCoreController::OnInitController() {
  Zuz::Net::RegeditSCPush(this, "0x210_tiny.conn.kickOff", [this](const std::string&) { OnKickOff(); });
  PostDelayInMainThread(this, 0, [this] { SetUpDeviceGuid(); });
}

// The id lasts until the client is installed anew.
void CInitTinyChannelCoreController::SetUpDeviceGuid() {
  QString made;
  GetStringConfig(kGuidTimeKey, made, false);
  if (InstallationTime() < made.toLongLong()) GetConfig(kGuidKey, m_tinyDeviceGuid, false);
  if (!m_tinyDeviceGuid.empty()) return;
  m_tinyDeviceGuid = GenerateUuidWithoutBar().toStdString();
  SetStringConfig(kGuidTimeKey, QString::number(GetServerTimeInSecond()), false);
  SetConfig(kGuidKey, m_tinyDeviceGuid, false);
}

void CInitTinyChannelCoreController::InitTinyWebview() {
  if (m_ptrTinyWebKit) return;
  m_ptrTinyWebKit = new CZuzCefWidget;
  const bool shown = IntConfigOr("OpenTinyWnd", 0, false) != 0;
  if (shown && !IsAppForZuz()) {
    m_ptrTinyWebKit->SetRUZWindowMode(CZuzCefWidget::WMT_CHILLDMODE, false);
    m_ptrTinyWebKit->setGeometry(kDiagnosisWindow);
  }
  m_ptrTinyWebKit->InitWebView();
  m_ptrTinyWebKit->put_url(PageAddress());
  if (shown) m_ptrTinyWebKit->show();
  if (Zuz::FunctionSwitch::IsConfigEnableTiny()) WatchPage();
}

void CInitTinyChannelCoreController::WatchPage() {
  using Self = CInitTinyChannelCoreController;
  Listen<ILoginCoreController::Evt_OnLogCookiesGetEnd>([this] { SetCookiesAfterLoginComplete(); });
  Listen(&Self::OnMergedLessonsInfoUpdate);

  connect(m_ptrTinyWebKit, &CZuzCefWidget::Signal_OnLoadStart, this, &Self::OnWebLoadStart);
  connect(m_ptrTinyWebKit, &CZuzCefWidget::Signal_NavigateComplete, this, &Self::OnNavigateComplete);
  connect(m_ptrTinyWebKit, &CZuzCefWidget::Signal_OnJSRegistFuncLetNativeCall, this,
          &Self::OnJSRegistFuncLetNativeCall);
  connect(m_ptrTinyWebKit, &CZuzCefWidget::Signal_OnTinyImportantEvent, this, &Self::OnTinyImportantEvent);
  connect(m_ptrTinyWebKit, &CZuzCefWidget::Signal_OnTinyHeartBeat, this, &Self::OnTinyHeartBeat);
  connect(m_ptrTinyWebKit, &CZuzCefWidget::Signal_OnRecivedCsRequestRsp, this, &Self::OnSendCsRequestRsp);
  connect(m_ptrTinyWebKit, &CZuzCefWidget::Signal_OnJavaScriptRecivedCsPush, this, &Self::OnRecivedPush);

  connect(&m_loadTimeoutTimer, &QTimer::timeout, this, &Self::OnLoadTimeOutOrLoadFailed);
  m_loadTimeoutTimer.start(kLoadTimeOutMs);
  SetTimerWithoutErase(this, kSweepIntervalMs, [this] { SweepRequests(); });
  SetTimerWithoutErase(this, kLongestSilenceMs, [this] { CheckHeartBeat(); });

  // A stored login can reach the point of waiting for the channel before the browser is ready.
  auto* login = FindGlobalController<ILoginCoreController>();
  if (login && login->TinyConnectedWhenLogin() == ILoginCoreController::kTinyConnecting) SetCookiesAfterLoginComplete();
}

void CInitTinyChannelCoreController::OnWebLoadStart() {
  m_bTinyOk = false;
  m_lastTinyHeartBeatTime = 0;
  FireTinyEvent(TinyEvent_WebLoadStart);
}

void CInitTinyChannelCoreController::OnNavigateComplete(bool loaded, int code) {
  ZUZ_LOG("tinysdk", "加载swinit.html完成{}({})", loaded, code);
  if (!loaded || code >= kFirstHttpError) return OnLoadTimeOutOrLoadFailed();
  m_loadTimeoutTimer.stop();
  m_loadFailedCount = 0;
  FireTinyEvent(TinyEvent_WebLoadOk);
  PostDelayInMainThread(this, kRegistrationTimeMs, [this] {
    if (m_tinyConnect) return;
    m_bTinyConnectNotRegistered = true;
    if (!m_tinyConnectParam.isNull()) FireTinyConnectFailedAfterRetryEvent();
  });
}

void CInitTinyChannelCoreController::OnLoadTimeOutOrLoadFailed() {
  m_loadTimeoutTimer.stop();
  const int failures = ++m_loadFailedCount;
  if (failures % kFailuresBeforeAsking == 0 && TinyLoginedWhenUserLogin()) return AskWhetherToKeepLoading();
  ZUZ_LOG("tinysdk", "加载swinit.html第{}次超时或失败", failures);
  if (failures % 2 != 0) {
    if (ZUZ_CHECK_POINTER(m_ptrTinyWebKit)) m_ptrTinyWebKit->Reload();
    return;
  }
  FireTinyEvent(TinyEvent_WebLoadFailed);
  PostDelayInMainThread(this, kReloadPauseMs, [this] {
    if (ZUZ_CHECK_POINTER(m_ptrTinyWebKit)) m_ptrTinyWebKit->ReloadIgnoreCache();
  });
}

void CInitTinyChannelCoreController::AskWhetherToKeepLoading() {
  const auto answered = [this](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
    if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES) return OnLoadTimeOutOrLoadFailed();
    ExitApp();
  };
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr, "网络连接已断开（tiny页面加载失败）, 是否继续重试！", "提示",
                               CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO, {this, answered});
}

void CInitTinyChannelCoreController::OnJSRegistFuncLetNativeCall(int contextId, const QString& name) {
  const std::array functions{&m_sendCsRequestForNative, &m_sendCsRequestForWeb, &m_callTinySdkApi, &m_tinyConnect};
  const auto function = std::ranges::find(functions, name, &TinyJsFuncInfo::funcName);
  if (function == functions.end()) return ZUZ_FAULT();
  (*function)->contextId = contextId;
  if (*function == &m_tinyConnect) CallTinySdkTinyConnect();
}

void CInitTinyChannelCoreController::OnTinyHeartBeat() { m_lastTinyHeartBeatTime = Util::Time::GetTickCount64(); }

void CInitTinyChannelCoreController::CheckHeartBeat() {
  if (!m_bTinyOk || m_lastTinyHeartBeatTime == 0) return;
  if (Util::Time::GetTickCount64() - m_lastTinyHeartBeatTime < kLongestSilenceMs) return;
  ZUZ_ERROR(
      "【web】 tiny "
      "超过8秒没收到tiny心跳，如果没断点调试估计挂了，外网版本会做刷新，调试版本先看看是不是tiny页面被关了");
  ZUZ_REQUIRE(m_ptrTinyWebKit);
  if (BaseLib::Debug::IsDebugKeyExist_WithCache())
    Zuz::UIUtil::ShowToast("没有断点调试，但tiny心跳停止了，请记下时间以便提取tiny日志");
  m_bTinyOk = false;
  m_ptrTinyWebKit->Reload();
}

bool CInitTinyChannelCoreController::UploadLog() {
  if (m_bTinyOk) CallTinySdkApi("uploadLog", std::nullopt);
  return m_bTinyOk;
}

void CInitTinyChannelCoreController::CallJsFuncWithSingleStringParam(const TinyJsFuncInfo& function,
                                                                     const Json::Value& param, bool logParam) {
  if (!function || !ZUZ_CHECK_POINTER(m_ptrTinyWebKit)) return;
  m_ptrTinyWebKit->CallJavaScriptFuncByContextid(function.contextId, function.funcName, platform::WriteJson(param),
                                                 logParam);
}

void CInitTinyChannelCoreController::CallTinySdkApi(const char* function, const std::optional<Json::Value>& param) {
  Json::Value call;
  call["func"] = function;
  if (param) call["param"] = *param;
  CallJsFuncWithSingleStringParam(m_callTinySdkApi, call, true);
}

// Gives the number under which the page will answer, or -1.
int CInitTinyChannelCoreController::SendSequenced(const Json::Value& envelope) {
  if (!m_sendCsRequestForNative || !m_ptrTinyWebKit) return -1;
  return m_ptrTinyWebKit->CallJavaScriptFuncByContextidAndWithCallSeq(
      m_sendCsRequestForNative.contextId, m_sendCsRequestForNative.funcName, platform::WriteJson(envelope), false);
}

void CInitTinyChannelCoreController::FireTinyEvent(int type, const QString& text) {
  Evt_TinyEvent event;
  event.eventType = type;
  event.extInfo = text;
  FireEvent(event);
}

void CInitTinyChannelCoreController::AddSample(Sample sample) {
  using namespace Zuz::Report::Quality;
  sample.module = QualityModule::TinyEvent;
  // Only the routine sample of each reply waits for a batch.
  sample.time = sample.eventName == "req_rsp" ? kReportBatched : kReportAtOnce;
  AddNetWorkStatuSampleForClientWeb(sample);
}
