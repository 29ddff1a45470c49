#include "lite/application/Brisa/util/core/app_exit.h"

#include <QCoreApplication>
#include <QProcess>
#include <atomic>
#include <utility>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/framework/Cobalt/web_app.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/url_secrets.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::Core {
namespace {

using BaseLib::Base::PostDelayInMainThread;

constexpr int kFirstStepDelayMs = 1000;
constexpr int kFirstStepDelayAfterClassMs = 2000;
constexpr qint64 kJustLeftClassMs = 3000;
constexpr int kKillDelayMs = 15000;

// How long the next step waits for this one to take effect.
using Pause = std::optional<int>;
constexpr int kContextPauseMs = 1800;
constexpr int kStepPauseMs = 500;
constexpr int kWebPauseMs = 200;

std::atomic<bool> g_isExitingApp = false;
bool g_isAnnouncingExit = false;
int g_AppExitCode = 0;
QString g_ExitAppMessage;
QString g_ExitCmd;
QString g_ArgList;

// Each step gives nothing when it has nothing to do.
Pause EndOneClassRoom() {
  const auto classrooms = ZuzContextMgr::Instance()->getAllContext();
  if (classrooms.empty()) return std::nullopt;
  ZUZ_LOG("Core", "doExitStept: close classroom");
  EndClassRoom(classrooms.begin()->first);
  return kContextPauseMs;
}

Pause LogOut() {
  static bool s_callLogoutOnce = false;
  auto* login = FindGlobalController<ILoginCoreController>();
  if (s_callLogoutOnce || !login || GetSelfTinyID() == 0) return std::nullopt;
  s_callLogoutOnce = true;
  ZUZ_LOG("Core", "doExitStept: Logout");
  login->LogOut();
  if (auto* firstPage = FindGlobalController<IUIFirstPageWndController>()) firstPage->ShowOrHide(true);
  CZuzCefWidgetApp::UnInit();
  return kStepPauseMs;
}

Pause CloseWebViews() {
  static bool s_callCloseAllWebOnce = false;
  if (s_callCloseAllWebOnce || !CZuzCefWidgetApp::s_pCefWebApp) return std::nullopt;
  s_callCloseAllWebOnce = true;
  CZuzCefWidgetApp::s_pCefWebApp->CloseAllWebView();
  return kWebPauseMs;
}

Pause DestroyFirstPage() {
  auto* firstPage = FindGlobalController<IUIFirstPageWndController>();
  if (!firstPage) return std::nullopt;
  ZUZ_LOG("Core", "doExitStept: Destory CourseListWnd");
  firstPage->DestoryWnd();
  return kStepPauseMs;
}

Pause ShowExitMessage() {
  if (g_ExitAppMessage.isEmpty()) return std::nullopt;
  ZUZ_LOG("Core", "doExitStept: tips user:{}", g_ExitAppMessage);
  UIUtil::ShowMsgBoxAsync(nullptr, std::exchange(g_ExitAppMessage, {}), QObject::tr("提示"));
  return kStepPauseMs;
}

Pause StartExitCommand() {
  if (g_ExitCmd.isEmpty()) return std::nullopt;
  ZUZ_LOG("Core", "doExitStept: exec cmd:{}, arg:{}", g_ExitCmd, BaseLib::PlatformUtil::MaskUrlSecrets(g_ArgList));
  QProcess::startDetached(std::exchange(g_ExitCmd, {}), std::exchange(g_ArgList, {}).split("||"));
  return kStepPauseMs;
}

void Quit() {
  ZUZ_LOG("Core", "doExitStept: quit");
  BaseLib::Base::SyncConfig(/*posted=*/false);
  QCoreApplication::quit();
}

// One pass: performs the first step that has work, and comes back after its pause.
void doExitStept() {
  for (const auto step :
       {EndOneClassRoom, LogOut, CloseWebViews, DestroyFirstPage, ShowExitMessage, StartExitCommand}) {
    if (const Pause pause = step()) return PostDelayInMainThread(nullptr, *pause, doExitStept);
  }
  if (!ZuzContextMgr::Instance()->GlobalContext()) return Quit();
  ZUZ_LOG("Core", "doExitStept: delete g_pGlobalBaseContext");
  ZuzContextMgr::Instance()->UnRegContext(CZuzContext::kGlobalID);
  PostDelayInMainThread(nullptr, kContextPauseMs, Quit);
}

int FirstStepDelay() {
  const qint64 sinceClass = QDateTime::currentMSecsSinceEpoch() - FrameworkPrivite::GetLastExitClassRoomTime();
  return sinceClass >= 0 && sinceClass < kJustLeftClassMs ? kFirstStepDelayAfterClassMs : kFirstStepDelayMs;
}

void KillSelfProc() { std::_Exit(0); }

}  // namespace

void ExitApp(const QString& message, int code, const QString& command, const QString& arguments) {
  ZUZ_INFO("ExitApp Code = {}", code);
  g_ExitAppMessage = message;
  if (!command.isEmpty()) g_ExitCmd = command;
  if (!arguments.isEmpty()) g_ArgList = arguments;
  // A listener of the event below may itself ask to exit.
  if (std::exchange(g_isAnnouncingExit, true)) return;

  BaseLib::Base::SyncConfig(/*posted=*/false);
  g_AppExitCode = code;
  if (const CCoreControllerBase* global = GetGoloableController()) global->FireEvent(Event::Evt_AppWillQuit());

  g_isExitingApp = true;
  VykZuzProto::UpdateInstanceInfo();
  UIUtil::CloseAllMessageBox();
  UIUtil::CloseAllModalWindow();
  PostDelayInMainThread(nullptr, FirstStepDelay(), doExitStept);
  BaseLib::Base::PostDelayInSubThread(nullptr, kKillDelayMs, KillSelfProc);
}

bool IsExitingApp() { return g_isExitingApp; }

int GetAppExitCode() { return g_AppExitCode; }

}  // namespace Zuz::Core
