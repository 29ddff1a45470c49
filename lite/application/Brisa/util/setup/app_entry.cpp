#include "lite/application/Brisa/util/setup/app_entry.h"

#include <QApplication>
#include <QThread>

#include "lite/application/Brisa/util/AutoTest/auto_test_server.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/http_mgr.h"
#include "lite/application/Brisa/util/setup/process_setup.h"
#include "lite/application/Brisa/util/setup/url_listener.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/bugreport/bug_report.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/process.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/platform/system_events.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using namespace Zuz::Core;
using Host = BaseLib::ICoreApplicationHost;

constexpr int kExitRefused = -1;
constexpr int kExitJustStarted = 2002;
constexpr int kJustStartedSeconds = 3;
constexpr int kBusyCursorMs = 1500;

ZuzBugReport::BugReportInitParams makeBugReportInitParams(AppRunType runType, bool lite) {
  const auto named = [&](const char* key, const char* name) {
    return ZuzBugReport::BugReportInitParams{PreUnhandleException, key, name,
                                             BaseLib::PlatformUtil::GetModuleFileNameW(nullptr), lite};
  };
  switch (runType) {
    case AppZuz:
      return named("tessel_pc", lite ? "TesselVantor" : "Tessel");
    case AppD12Teacher:
      return named("vykk12_pc", "在线课后辅导教师版");
    case AppD12Student:
      return named("vykk12_pc", "在线课后辅导");
    case AppVideoDirectorStudio:
      return named("vykk12_pc", "VideoDirectorStudio");
    case AppZuzSecondary:
      return named("vykk12_pc", "ZuzCloudDsktopAssist");
    default:
      ZUZ_FAULT();
      return named("", "");
  }
}

void OnUrlOpened(AppRunType runType) {
  DealCommandLineWhenStarted(runType, ZuzGetCommandLine());
  if (ZUZ_CHECK(Zuz::Core::GetGoloableController())) GetGoloableController()->FireEvent(Event::Evt_SetUrlSchemes());
}

// Only the process's own arguments open the test port: an address that the browser hands over never does.
int AutoTestPort() { return Zuz::AutoTestUtil::AutoTestPortFromArguments(QCoreApplication::arguments()); }

// Two clients started by one double click. Automated tests start several on purpose.
bool IsDoubleStart() { return Zuz::VykZuzProto::IsJustStartedProcress(kJustStartedSeconds) && AutoTestPort() == 0; }

void StartAutoTestServer() {
  const int port = AutoTestPort();
  if (port == 0) return;
  auto* server = new Zuz::AutoTestUtil::CZuzAutoTestServer(qApp);
  constexpr char kName[] = "CAutoTestCoreController";
  server->InitController(GetGolobalContext(), kName, kName);
  server->StartServer(port);
}

// Everything between the application object and its event loop. Gives an exit code if the process must end instead.
std::optional<int> StartUp(Host* host, AppRunType runType, bool lite, int argc, char** argv) {
  BaseLib::PlatformUtil::InstallUrlSchemesListen(runType, {qApp, [runType](const QString&) { OnUrlOpened(runType); }});
  Zuz::UIUtil::BusyCorsor::BusyForTimeMS(kBusyCursorMs);
  if (!FrameworkPrivite::OnAppInit(host, runType, lite)) return kExitRefused;

  BaseLib::PlatformUtil::ForceKillCefHelperProcess(host->GetAppBizString(Host::ABS_FullChineseName));
  Zuz::Net::GetHttpMgrInstance();
  Zuz::Setup::CheckLanguageSetting(qApp);
  if (IsDoubleStart()) {
    ZUZ_LOG("core", "IsJustStartedProcress is true! I exit!");
    return kExitJustStarted;
  }
  if (DealCommandLineWhenStarted(runType, ZuzGetCommandLine())) return 0;

  qputenv("QT_SCALE_FACTOR_FOR_SVG", QByteArray::number(qApp->devicePixelRatio(), 'f', 5));
  if (!FrameworkPrivite::OnAppStart(runType, host, argc, argv)) {
    ZUZ_FAULT();
    return 0;
  }
  if (BaseLib::Base::IntConfigOr("AutoOpenDevWnd", 0, false)) ShowDeveloperWnd(true);
  StartAutoTestServer();
  return std::nullopt;
}

int RunEventLoop() {
  const Zuz::Setup::UrlListener urls;
  return QApplication::exec();
}

int AppMainEntryImpl(Host* pAppHost, AppRunType runType, bool lite, int argc, char** argv) {
  ZUZ_REQUIRE(pAppHost, kExitRefused);
  ZuzRuntime::Instance()->SetRunTypeForLite(lite);
  SetUpShareAppDataDir(pAppHost->GetAppBizString(Host::ABS_ShortName));
  Zuz::Setup::PrepareEnvironment();
  const int dpiChoice = Zuz::Setup::PrepareToolkit();
  Zuz::Setup::GuardPluginPath(argc, argv);

  argc = std::max(argc, 0);
  const QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  Zuz::Setup::NameWindowOwner(WindowOwnerName(lite));
  if (const std::optional<int> code = StartUp(pAppHost, runType, lite, argc, argv)) return *code;
  ZUZ_LOG("DPI", "DPISetting:sel:{} - scale:{}", dpiChoice, application.devicePixelRatio());

  const int result = RunEventLoop();
  FrameworkPrivite::OnAppExit();
  QApplication::processEvents();
  return result;
}

}  // namespace

int AppMainEntry(Host* host, AppRunType runType, bool lite, int argc, char** argv, ZUZ_PLATFORM_TYPE platform) {
  BaseLib::Base::Privite::SetPlatformType(platform);
  BaseLib::Base::Privite::SetMainThreadId(QThread::currentThreadId());
  ZuzBugReport::Init(makeBugReportInitParams(runType, lite));
  const int result = AppMainEntryImpl(host, runType, lite, argc, argv);
  ZuzBugReport::Uninit();
  return result;
}

bool ChangeLocale(QLocale::Language) { return false; }
