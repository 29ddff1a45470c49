#include "lite/application/Brisa/util/core/framework.h"

#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"

#include <QApplication>
#include <atomic>
#include <thread>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/util/UIDebug/error_collector_dialog.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/cmdline/third_party_school_cmd.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/proto_def/proto_def.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/ui/app_event_filter.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_writer.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/system/settings.h"

namespace Zuz::Core {
namespace {

using BaseLib::Base::PostDelayInMainThread;
using Host = BaseLib::ICoreApplicationHost;

constexpr int kLaunchReportDelayMs = 4000;
constexpr std::chrono::seconds kCleanUpLimit{15};

Host* g_pCoreAppHost = nullptr;
QPointer<CZuzQAppEvtFilter> g_ptrZuzQAppEvtFilter;
std::atomic<bool> g_isMainThreadFreeze = false;
bool g_otherClientOnScreen = false;

void AskWithTwoButtons(QObject* parent, const QString& text, const QString& title, const QString& first,
                       const QString& second, const BaseLib::UIUtil::MsgBoxCallback& callback, unsigned timeout) {
  const auto answer = [callback](CZuzMsgBoxWidget::ZuzMsgBoxID id) {
    if (callback.IsCallable())
      callback(id == CZuzMsgBoxWidget::ZuzMsgBox_IDBUTTON1, id == CZuzMsgBoxWidget::ZuzMsgBox_IDBUTTON2);
  };
  UIUtil::ShowMsgBoxAsync(qobject_cast<QWidget*>(parent), text, title, CZuzMsgBoxWidget::ZuzMsgBox_MB_USERDEFINE,
                          {GetGoloableController(), answer}, true, first, second, {}, 0, timeout);
}

void ServeBaseUIRequest(BaseLib::UIUtil::BaseUIType kind, QObject* parent, CCoreControllerBase* controller,
                        const QString& text, const QString& title, const QString& first, const QString& second,
                        const BaseLib::UIUtil::MsgBoxCallback& callback, unsigned timeout) {
  switch (kind) {
    case BaseLib::UIUtil::BaseUIType_Toast:
      return UIUtil::ShowToast(text);
    case BaseLib::UIUtil::BaseUIType_ShowYellowTips:
      return UIUtil::ShowYellowTips(controller, text, UIUtil::YellowTips_Information, timeout);
    case BaseLib::UIUtil::BaseUIType_MsgBoxAsync:
      return AskWithTwoButtons(parent, text, title, first, second, callback, timeout);
    case BaseLib::UIUtil::BaseUIType_CloseYellowTips:
      return UIUtil::CloseYellowTips(controller);
  }
  ZUZ_FAULT();
}

// The lite edition runs once, unless a partner school started it. The other edition only gives up its automatic login.
bool MayRunBesideOtherClients(bool lite) {
  const CZuzHwnd other = BaseLib::PlatformUtil::FindWindowW("Qt5151QWindowIcon", WindowOwnerName(lite));
  if (!other.handle) return true;
  if (!lite) {
    g_otherClientOnScreen = true;
    return true;
  }
  CThirdPartySchoolCmd* partner = CThirdPartySchoolCmd::GetInstance();
  if (partner->IsSmartSchoolCmd() || partner->IsRozarirUduvodudir()) return true;
  Misc::SwitchToWindow(other);
  return false;
}

QString WebUserAgent() {
  const char* platform = BaseLib::Base::IsCurPlatformType_Windows() ? "" : BaseLib::Base::GetPlatformName();
  return zuzSprintfSafeFmt(
      "Mozilla/5.0 (Windows NT; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/87.0.4280.141 Safari/537.36 "
      "{}{}/{} ({}) Theme/1.0 (NewUI)",
      BaseLib::Core::GetAppNameForWebUserAgent(), platform, Ver_GetProtoVer(), Ver_GetBuildVerString());
}

void InstallEventFilter() {
  g_ptrZuzQAppEvtFilter = new CZuzQAppEvtFilter(qApp);
  qApp->installEventFilter(g_ptrZuzQAppEvtFilter);
  qApp->installNativeEventFilter(g_ptrZuzQAppEvtFilter);
}

void FetchConfigurationAndReportLaunch() {
  CSC::FetchCommonCSCFromKESTO();
  PostDelayInMainThread(nullptr, kLaunchReportDelayMs, [] {
    using namespace Report::Quality;
    OnQualityEvent(QualityModule::APPLanuch, kReportAtOnce, kLevelNormal, kStateNone);
  });
}

}  // namespace

Host* GetApplicationHost() { return g_pCoreAppHost; }

QString WindowOwnerName(bool lite) { return lite ? "TesselVantor" : "Tessel机构版"; }

bool DealCommandLineWhenStarted(AppRunType runType, const QString& command) {
  return VykZuzProto::DealCommandLineWhenStarted(runType, command);
}

bool TarnCanAutoLoginWhenStart() { return !g_otherClientOnScreen; }

bool IsMainTheadFreeze() { return g_isMainThreadFreeze; }

namespace FrameworkPrivite {

bool OnAppInit(Host* host, AppRunType runType, bool lite) {
  ZuzRuntime* runtime = ZuzRuntime::Instance();
  ZUZ_CHECK_AS(FaultCheck, runtime->GetRunType() == AppNull, "ZuzRuntimeInsNN->GetRunType() == AppNull");
  runtime->SetRunType(host, runType);
  runtime->SetRunTypeForLite(lite);

  // The collector window gathers every trace from here on; it shows only when asked.
  static QPointer<ZuzErrorCollectorDialog> s_errorCollector;
  if (!s_errorCollector && qobject_cast<QApplication*>(QCoreApplication::instance()))
    s_errorCollector = new ZuzErrorCollectorDialog(nullptr);
  BaseLib::Debug::Init_RunInMainThread([](ZUZ_LOG_TYPE type, const QString& text) {
    if (ZuzErrorCollectorDialog* collector = ZuzErrorCollectorDialog::Instance()) collector->addMessage(type, text);
  });
  BaseLib::UIUtil::BindBaseUIImpl(ServeBaseUIRequest);
  if (const platform::Status settings = platform::system::ReloadSettings(); !settings) {
    qWarning("%s", settings.error().c_str());
    ZUZ_ERROR("{}", settings.error());
  }

  CThirdPartySchoolCmd::GetInstance()->DealThirdPartySchoolCmd(ZuzGetCommandLine());
  if (!MayRunBesideOtherClients(lite)) return false;
  ProtoDef::DynamicRegistePBToMap();
  return true;
}

bool OnAppStart(AppRunType runType, Host* pHost, int argc, char** argv) {
  ZUZ_REQUIRE(pHost, false);
  ZUZ_REQUIRE(qApp, false);
  g_pCoreAppHost = pHost;
  RaiseAppCoreEvent(Host::ACE_AppStart);
  QApplication::addLibraryPath(QApplication::applicationDirPath());
  QApplication::addLibraryPath(QApplication::applicationDirPath() + "/educef");
  GetGolobalContext();
  InstallEventFilter();

  LogVersion("OnAppStart");
  if (runType != AppZuzSecondary) {
    CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(IsAppForD12(), GetWebCacheDir(), WebUserAgent(),
                                                    BaseLib::Debug::IsDebugKeyExist_WithCache(), argc, argv);
    UIUtil::ZuzWidget::CreateAppSharedTopMenuBarForMac();
  }
  // The package handler now has the installer; this start gives way to it.
  if (UpgradeUtil::TryUpgradeWhenStarted()) return false;

  QWidget* firstWindow = pHost->GetOrCreateAppBizUI(Host::ABU_MainWindow);
  if (!firstWindow) return false;
  firstWindow->showNormal();
  PostDelayInMainThread(nullptr, 0, FetchConfigurationAndReportLaunch);
  ZUZ_INFO("OnAppStart finished");
  return true;
}

void OnAppExit() {
  RaiseAppCoreEvent(Host::ACE_AppExit);
  VykZuzProto::CleanWhenExit();
  LogVersion("OnAppExit");
  ReleaseGlobalController();
  NotifyAppNowExiting();
  StartRequestedRestart();

  std::thread([] {
    std::this_thread::sleep_for(kCleanUpLimit);
    std::_Exit(0);
  }).detach();
}

void RaiseAppCoreEvent(Host::AppCoreEvent event, const QVariant& argument) {
  if (ZUZ_CHECK(g_pCoreAppHost)) g_pCoreAppHost->OnAppCoreEvent(event, argument, {});
}

QWidget* GetCurrentPaintingWidget() {
  return g_ptrZuzQAppEvtFilter ? g_ptrZuzQAppEvtFilter->GetCurrentPaintingWidget() : nullptr;
}

void OnAppMainThraedFreeze() { g_isMainThreadFreeze = true; }

}  // namespace FrameworkPrivite
}  // namespace Zuz::Core
