#include "lite/application/Brisa/module/core/login/login_core_controller.h"

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/csc/item_sync.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/debug/performance_track.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/bugreport/bug_report.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace Command = Zuz::VykZuzProto;
namespace Core = Zuz::Core;
namespace CSC = Zuz::CSC;
namespace Quality = Zuz::Report::Quality;
using BaseLib::Base::PostDelayInMainThread;

constexpr int kItemRetryDelayMs = 5000;
constexpr int kWebWaitMs = 200;
constexpr int kExpiryCheckIntervalMs = 10 * 3600 * 1000;
constexpr int kBusyCursorMs = 800;
constexpr int kStartClassDelayMs = 100;
constexpr int kPhoneIsBound = 1;

void SyncItem(CCoreControllerBase* controller, const CSC::tagZuzCSCItemDef& item, bool mayRetry) {
  const auto onResult = [=](int result, quint64, const auto&) {
    if (result != CSC::CSCSync_ReplyError || !mayRetry) return;
    PostDelayInMainThread(controller, kItemRetryDelayMs, [=] { SyncItem(controller, item, false); });
  };
  if (item.m_valueType == CSC::CSCValue_String) {
    CSC::SyncUpString(controller, item.m_itemType, 0, onResult, item.m_bIgnoreTimestamp);
  } else {
    CSC::SyncUpBuffer(controller, item.m_itemType, 0, onResult, item.m_bIgnoreTimestamp);
  }
}

// As the tutoring site numbers them.
int UidTypeOf(ILoginCoreController::LoginAccountType type) {
  if (type == ILoginCoreController::ZoqLogin) return 0;
  return type == ILoginCoreController::MrlLogin ? 2 : -1;
}

void AnnounceRestart(int reason, unsigned termId, const CCoreControllerBase* controller) {
  const auto recovered = [](const char* text, Quality::QualityModule module) {
    Zuz::UIUtil::ShowToast(text);
    Quality::OnQualityEvent(module, Quality::kReportAtOnce, Quality::kLevelFailure, Quality::kStateNone);
  };
  if (reason == Command::kNoRestart) return;
  if (reason == Command::kRestartToSwitchAccount) Zuz::UIUtil::ShowToast("切换账号成功");
  if (reason == Command::kRestartAfterFreeze)
    recovered("课堂已经从无响应中恢复", Quality::QualityModule::AppNoResponse);
  if (reason == Command::kRestartAfterCrash) recovered("课堂已经从错误中恢复", Quality::QualityModule::AppCrash);
  Zuz::DataReport::CReport("AutoRestarFromCrash").Val(1, termId).Val(2, reason).Submit(controller);
}

}  // namespace

void CLoginCoreController::SyncUpCSCValuesAfterLogin() {
  for (int index = 0; index < CSC::GetDefinitionCount(IsForD12Class()); ++index) {
    CSC::tagZuzCSCItemDef item;
    CSC::GetDefinitionAt(index, IsForD12Class(), item);
    // The common pairs come over HTTP, before the login.
    if (item.m_bSyncAfterLogin && item.m_itemType != CSC::CSCItem_CommonPairSet) SyncItem(this, item, true);
  }
}

void CLoginCoreController::ShowImportantNotice() {
  constexpr char kLastNoticeKey[] = "ImportantNoticeOnStart";
  QString notice;
  QString lastNotice;
  CSC::GetCommonPairValue(CSC::kStrKeyImportantNotice, notice);
  BaseLib::Base::GetStringConfig(kLastNoticeKey, lastNotice, true);
  if (notice.isEmpty() || notice == lastNotice) return;
  BaseLib::Base::SetStringConfig(kLastNoticeKey, notice, true);
  Zuz::UIUtil::ShowMsgBoxAsync(qobject_cast<QWidget*>(GetContextMainWndObj()), notice, tr("提示"));
}

void CLoginCoreController::OnAllLoginStepComplete() {
  ZuzBugReport::SetBugReportUin(m_CurrentUin);
  if (!Core::IsAppForD12Student() || m_LoginType == PhoneLogin) return _loginComplete();

  // Only a clear "no" holds the login up, until the page that binds a phone reports.
  const auto onReply = [this](const Zuz::Net::NetErrorInfo& error, const QString& body) {
    const Json::Value reply = Zuz::JsonReply::Parse(body);
    const bool answered = error.errorCode == 0 && !reply.isNull();
    if (!answered || platform::JsonInt(Zuz::JsonReply::ResultOf(reply), "code") == kPhoneIsBound) _loginComplete();
  };
  Zuz::Net::CallWebCGIPostVersion(this, "https://" + Zuz::Hosts::TutoringSite() + "/cgi-proxy/login/has_bind_phone",
                                  zuzSprintfSafeFmt("uid_type={}&uin={}", UidTypeOf(m_LoginType), m_CurrentUin),
                                  onReply);
}

void CLoginCoreController::OnBindResult(bool bound) {
  if (bound) _loginComplete();
}

void CLoginCoreController::_loginComplete() {
  if (!CZuzCefWidgetApp::IsWebAppReady() && !Command::IsNoLogicModeForPressureTest()) {
    return PostDelayInMainThread(this, kWebWaitMs, [this] {
      _loginComplete();
      ZUZ_WARN("[login][Web]:cef web not ready, wait!");
    });
  }
  Zuz::Debug::TrackPerformanceStart(Zuz::Debug::PerformaceKey_CourseListWndCreateToShow);
  if (!ZUZ_CHECK(HasAllForCompletion())) return;

  m_nAllStepCompletedTime = Util::Time::GetTickCount64();
  MarkLoggedInAccount(Account());
  Command::UpdateInstanceInfo();
  ZUZ_INFO("【web】 登录完成，登录方式是tiny {}， sso {}", m_nTinyStateWhenLogin == kTinyConnected,
           m_bParloLoginComplete);
  FireEvent(Evt_OnLogIn());
  if (!Command::IsNoUIModeForFakeLive()) Core::ShowAppMainWndAfterLogin();
  Zuz::Debug::OnLoginComplete(this);

  ReportCompletion();
  OnLoginCompleteHandlCommandLine();
  Command::CleanPendingLoginInfo();
  BaseLib::Base::SetTimerWithoutErase(this, kExpiryCheckIntervalMs, [this] { CheckLoginStateExpiry(); });
  Zuz::Debug::PrintProcressResUseState("AfterLogin");
}

bool CLoginCoreController::HasAllForCompletion() const {
  if (!m_bParloLoginComplete && m_nTinyStateWhenLogin != kTinyConnected) {
    ZUZ_LOG("CT", "parloLoginComplete is not ready!");
    return false;
  }
  if (m_LoginType != ZoqLogin) return true;
  if (!IsSKeyFetched()) {
    ZUZ_LOG("CT", "CheckLoginComplete skey is not ready!");
    return false;
  }
  ZUZ_CHECK(m_skeyCookies.contains("p_lskey") || m_skeyCookies.contains("lskey"));
  return true;
}

void CLoginCoreController::MarkLoggedInAccount(const QString& account) {
  ZUZ_REQUIRE(!m_LoginAccountLocker);
  m_LoginAccountLocker.emplace(account);
}

void CLoginCoreController::ReportCompletion() {
  Zuz::DataReport::CReport("LoginTime")
      .Val(1, m_LoginType == ZoqLogin ? static_cast<quint32>(m_accountLoginCounter.LastTime()) : 0)
      .Val(2, static_cast<quint32>(m_parloLoginCounter.LastTime()))
      .Val(3, static_cast<quint32>(m_loginCounter.LastTime()))
      .Val(4, IsMrlOrPhoneLogined())
      .Str(1, Zuz::Misc::GetWinVersion())
      .Submit(this);
  ReportLoginEvent(Quality::kLevelNormal, Quality::kStateSuccess, 0, {},
                   m_nTinyStateWhenLogin == kTinyConnected ? "tiny channel" : "only sso");
}

void CLoginCoreController::OnLoginCompleteHandlCommandLine() {
  Zuz::UIUtil::BusyCorsor::BusyForTimeMS(kBusyCursorMs);
  Core::FrameworkPrivite::RaiseAppCoreEvent(BaseLib::ICoreApplicationHost::ACE_LoginComplete, m_CurrentUin);

  const Command::StartCourseInfo course = Command::GetPendingStartCourseInfoOnce();
  const quint64 pendingUin = Command::GetPendingLoginUin();
  if (pendingUin == 0 || pendingUin == m_CurrentUin) {
    if (course.termId != 0) {
      PostDelayInMainThread(this, kStartClassDelayMs, [this, course] {
        Core::StartClassRoom(course.termId, course.from, static_cast<Core::ClassRoomType>(course.classRoomType), {},
                             m_bRestartFromLastClass);
      });
    }
    AnnounceRestart(Command::GetRestarReason(), course.termId, this);
  }
  Command::HandleCmdLineWhenLoginComlete(ZuzGetCommandLine());
}
