/*
 * Asks whether a newer client is on offer and acts on the answer. CheckUpgrade queries the upgrade
 * CGI or goes to the configuration store, and the store also takes over when the CGI reports an
 * error or carries no result. Both ways end in HandleUpgradeInfo, which gathers the client's
 * state, has DecideUpgrade judge it, opens the upgrade window or asks the official website as
 * decided, and sets the red point in the menu. A stored date per role remembers whether the tip
 * was shown today; fresh data from the store clears it before the decision reads it.
 */
#include <QDateTime>
#include <QWidget>

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/upgrade_window.h"
#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_config_test.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_decision.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/csc/item_sync.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::UpgradeUtil {
namespace {

constexpr char kTipDateKeyTeacher[] = "ZuzUpgradeTipDate_key_teacher";
constexpr char kTipDateKeyStudent[] = "ZuzUpgradeTipDate_key_stu";

struct CheckRequest {
  // A weak pointer, because the reply can arrive after the controller is gone; both reply handlers
  // check it before use.
  QPointer<CCoreControllerBase> controller;
  bool byUser = false;
  bool isTeacher = false;
};

// An empty path means that there is no CGI for this product on this platform, and CheckUpgrade
// then stops without asking.
QString UpgradeCgiPath() {
  const ZUZ_PLATFORM_TYPE platform = BaseLib::Base::GetPlatformType();
  if (Core::IsAppForZuz()) {
    const bool lite = Core::IsAppSubTypeForLite();
    if (platform == ZUZ_PLATFORM_WINDOWS)
      return lite ? "/cgi-bin/pczuz_qtzuz_appliteupgrade" : "/cgi-bin/pczuz_qtzuz_appupgrade";
    if (platform == ZUZ_PLATFORM_MAC)
      return lite ? "/cgi-bin/pczuz_qtzuz_macliteupgrade" : "/cgi-bin/pczuz_qtzuz_macupgrade";
    return {};
  }
  if (platform == ZUZ_PLATFORM_IOS) return "/cgi-bin/pczuz_qtplimsoll_iosupgrade";
  if (platform == ZUZ_PLATFORM_MAC) return "/cgi-bin/pczuz_qtplimsoll_macupgrade";
  if (platform == ZUZ_PLATFORM_WINDOWS) return "/cgi-bin/pczuz_qtplimsoll_appupgrade";
  return {};
}

// The text that the developer's test window holds in place of a reply, or the reply.
QString ReplyOrTestText(const QString& reply, QString (IUIUpgradeConfigTestWndController::*text)()) {
  auto* tester = Core::FindGlobalController<IUIUpgradeConfigTestWndController>();
  if (!tester) return reply;
  const QString substitute = (tester->*text)();
  // An empty test text counts as no test, so an open but unused test window leaves replies alone.
  return substitute.isEmpty() ? reply : substitute;
}

IUIUpgradeWndController* UpgradeWindow() {
  if (auto* window = Core::FindGlobalController<IUIUpgradeWndController>()) return window;
  Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUIUpgradeWndController::xtml);
  // The creating call's result is not used, so the window is looked up again; it can still be
  // null, which callers check.
  auto* window = Core::FindGlobalController<IUIUpgradeWndController>();
  ZUZ_CHECK_AS(AssertCheck, window, "pUpgrade");
  return window;
}

// Year, month, day and 24-hour hour in ten digits, so a later hour is a larger number and the
// bounds of a range compare directly. The value fits 32 bits through the year 4294.
unsigned NowHour() { return QDateTime::currentDateTime().toString("yyyyMMddhh").toUInt(); }

void DoUpgradeInWindow(QWidget* parent, bool isGray, bool force, bool silent, const PackageDescription& package,
                       unsigned toProto, bool showAfterDownload, bool fromOfficialWebsite) {
  IUIUpgradeWndController* window = UpgradeWindow();
  if (!window) return;
  const auto field = [&](const char* key) {
    const auto found = package.find(key);
    return found == package.end() ? QString() : found->second;
  };
  // Force wins over silent: a forced offer from an automatic check carries both flags and must be
  // shown rather than downloaded in the background.
  if (silent && !force) {
    window->DownloadPackageSilently(parent, isGray, field("url"), field("downloadpageurl"), field("version"),
                                    field("tips"), field("md5"), toProto, showAfterDownload);
  } else {
    window->ShowUpgradeMessage(parent, isGray, force, field("url"), field("downloadpageurl"), field("version"),
                               field("tips"), field("md5"), toProto, fromOfficialWebsite);
  }
}

void ShowNoUpgradeWindow() {
  if (IUIUpgradeWndController* window = UpgradeWindow()) window->ShowNoUpgradeMessage();
}

void HandleUpgradeInfo(CCoreControllerBase* controller, const Json::Value& root, bool byUser, bool isTeacher) {
  QWidget* parent = qobject_cast<QWidget*>(controller->GetContextMainWndObj());
  // This check does not end the function: without a main window the rest goes on with a null
  // parent.
  ZUZ_CHECK_AS(AssertCheck, parent, "parent");
  DecisionInputs inputs;
  inputs.currentProto = unsigned(Core::Ver_GetProtoVer());
  inputs.byUser = byUser;
  inputs.selfId = Core::GetSelfTinyID();
  inputs.visitorId = Core::GetVisitorID().toULongLong();
  inputs.nowHour = NowHour();
  inputs.debugBuild = BaseLib::Debug::IsDebugVersion();
  inputs.tipShownToday = IsUpgradeTipShownToday(isTeacher);
  const Decision decision = DecideUpgrade(root, inputs);
  // An invalid decision leaves the window and the red point as they are.
  if (!decision.valid) return;

  if (decision.ShowsWindow()) {
    DoUpgradeInWindow(parent, decision.chosen == OfferKind::kGray, decision.force, decision.silent,
                      decision.offer.description, decision.offer.protoVersion, decision.showAfterDownload, false);
  }
  if (decision.runningIsBeta) Core::FrameworkPrivite::SetCurrentPkgIsBetaVer(true);
  if (decision.askWebsite) {
    if (Core::IsAppForZuz()) {
      QObject* guard = parent ? static_cast<QObject*>(parent) : controller;
      CheckUpgradeByOffcialWebsite(
          controller, {guard, [parent = QPointer<QWidget>(parent)](bool hasNew, const PackageDescription& package) {
                         if (!hasNew) return ShowNoUpgradeWindow();
                         ZUZ_INFO("currentVer={},official_website_ver={}", Core::Ver_GetBuildVerString(),
                                  package.at("version"));
                         // The website's answer is a description alone, so 0 is passed for the
                         // protocol version. With silent false the offer is shown, and
                         // showAfterDownload has no effect on that path.
                         DoUpgradeInWindow(parent, false, false, false, package, 0, true, true);
                       }});
    } else {
      ShowNoUpgradeWindow();
    }
  }
  auto* firstPage = Core::FindGlobalController<IUIFirstPageWndController>();
  // Set after each valid decision, also to false, so an old red point goes out when there is no
  // longer a reason for it.
  if (ZUZ_CHECK_AS(AssertCheck, firstPage, "courseListWnd"))
    firstPage->UpdateMenuUpgradeInfoRedPoint(decision.redPoint);
}

void OnUpgradeInfoSyncUp(const CheckRequest& request, int code, const std::string& data) {
  if (!ZUZ_CHECK_AS(AssertCheck, request.controller, "pCT")) return;
  std::string text = data;
  if (code == CSC::CSCSync_Updated) {
    // Changed data forgets that the tip was shown today, so a new offer can show its tip on the
    // same day. This must precede HandleUpgradeInfo, which reads the date.
    BaseLib::Base::SetStringConfig(request.isTeacher ? kTipDateKeyTeacher : kTipDateKeyStudent, {}, true);
  } else {
    // No update came with the reply, so the text is read from the store's buffer.
    CSC::GetBuffer(CSC::GetUpgreadeConfigID(request.isTeacher), 0, text);
  }
  const auto root = platform::ParseJson(text);
  if (!ZUZ_CHECK_AS(AssertCheck, root.ok(), "upgrade item")) return;
  HandleUpgradeInfo(request.controller, *root, request.byUser, request.isTeacher);
}

void CheckByConfigurationStore(const CheckRequest& request) {
  CSC::SyncUpBuffer(
      request.controller, CSC::GetUpgreadeConfigID(request.isTeacher), 0,
      [request](int code, quint64, const std::string& data) { OnUpgradeInfoSyncUp(request, code, data); }, false);
}

void OnUpgradeCgiReply(const CheckRequest& request, const QString& reply) {
  if (!request.controller) return;
  const Json::Value root =
      JsonReply::Parse(ReplyOrTestText(reply, &IUIUpgradeConfigTestWndController::GetTestUpgradeConfigText));
  // A reply that is not a JSON object ends the check here, without the fallback that an error code
  // or a missing result gets.
  if (!root.isObject()) return;
  if (const int code = platform::JsonInt(root, "retcode"); code != 0) {
    CheckByConfigurationStore(request);
    return ZUZ_INFO("fetch upgrade info rsp error:{}", code);
  }
  const Json::Value& result = JsonReply::ResultOf(root);
  if (!result.isObject()) return CheckByConfigurationStore(request);
  HandleUpgradeInfo(request.controller, platform::JsonMember(result, request.isTeacher ? "teacher" : "student"),
                    request.byUser, request.isTeacher);
}

}  // namespace

bool IsUpgradeTipShownToday(bool isTeacher) {
  QString date;
  BaseLib::Base::GetStringConfig(isTeacher ? kTipDateKeyTeacher : kTipDateKeyStudent, date, true);
  // The format must match the one in SetUpgradeTipDate; an entry cleared by a store update equals
  // no date and counts as not shown.
  return date == QDate::currentDate().toString("yyyy-MM-dd");
}

void SetUpgradeTipDate(bool isTeacher) {
  BaseLib::Base::SetStringConfig(isTeacher ? kTipDateKeyTeacher : kTipDateKeyStudent,
                                 QDate::currentDate().toString("yyyy-MM-dd"), true);
}

void CheckUpgrade(CCoreControllerBase* controller, bool byUser, bool isTeacher) {
  if (Misc::IsAppStartFromVykZuzPlatform()) return ZUZ_INFO("【升级检测】从合作平台启动，不检查升级");
  ZUZ_REQUIRE(controller);
  const CheckRequest request{controller, byUser, isTeacher};
  QString allowed;
  // Only a present value of "0" chooses the old way; a missing pair goes on to the CGI.
  if (CSC::GetCommonPairValue("AllowUpdateAppByKestoV2", allowed) && allowed.compare("0", Qt::CaseInsensitive) == 0) {
    ZUZ_INFO("【update】kesto升级功能未启用，走旧升级逻辑");
    return CheckByConfigurationStore(request);
  }
  if (!Core::IsAppForZuz() && !Core::IsAppForD12()) {
    ZUZ_CHECK_AS(AssertCheck, false, "unknown app");
    CheckByConfigurationStore(request);
    return ZUZ_ERROR("unknown app!");
  }
  const QString path = UpgradeCgiPath();
  if (!ZUZ_CHECK_AS(AssertCheck, !path.isEmpty(), "ConfigUrl.length() > 5")) return;
  // The request is captured by value, since it is a local that does not outlive this call.
  Net::CallWebCGI(
      controller, "https://" + Hosts::ConfigHost() + path,
      [request](Net::NetErrorInfo, const QString& reply) { OnUpgradeCgiReply(request, reply); }, false, true);
}

}  // namespace Zuz::UpgradeUtil
