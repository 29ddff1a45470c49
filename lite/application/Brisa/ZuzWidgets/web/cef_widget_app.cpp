/*
 * Starts the embedded browser once for the process: it gathers the settings, loads the container
 * library, obtains the app object from its exported factory and initialises it. The object is
 * published in a static pointer that web widgets poll, so they may be created earlier and wait for
 * it. If loading fails, the pointer stays null and the user gets a message before the application
 * quits. The client object then takes the container's callbacks, which end the time measurement,
 * forward log lines and, once cookies are available, start the tiny channel's web view.
 */
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"

#include <QLibrary>
#include <QMessageBox>
#include <QThread>

#include "lite/application/Brisa/ZuzWidgets/web/web_widget_base.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/debug/performance_track.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/framework/edubase/base/library_loader.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Base = BaseLib::Base;
using namespace Zuz::Debug;

namespace {

constexpr char kClearCacheKey[] = "clear_cef_cache_on_next_startup";
constexpr char kEnableGpuKey[] = "CEF_EnableGPU";
constexpr int kReasonableLoadMs = 1000;
constexpr int kReasonableInitMs = 2000;

// Any value but 0 clears the folder, and only 1 is logged. Resetting the key keeps the next start
// from clearing again.
void ClearCacheIfAsked(const QString& folder) {
  const int asked = Base::IntConfigOr(kClearCacheKey, 0, false);
  if (asked == 0) return;
  Zuz::Misc::DeleteDirAllFilesPathEndWithSlash(folder);
  Base::SetIntConfig(kClearCacheKey, 0, false);
  if (asked == 1) ZUZ_INFO("清空cef缓存完成");
}

std::set<QString> LoginCookieNames() {
  const CZuzContext* context = Zuz::Core::GetGolobalContext();
  auto* login = context ? context->TryFindController<ILoginCoreController>() : nullptr;
  return login ? login->GetAllWebLoginStateCookieKeys() : std::set<QString>();
}

// Posted because start-up runs before the event loop, where QCoreApplication::quit() would have no
// effect.
void QuitWithMessage(const QString& text) {
  ZUZ_FAULT();
  Base::PostDelayInMainThread(nullptr, 0, [text] {
    QMessageBox box;
    box.setText(text);
    box.addButton(QMessageBox::Ok)->setText("退出");
    box.exec();
    QCoreApplication::quit();
  });
}

}  // namespace

void CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(bool isD12, QString cachePath, QString userAgent,
                                                     bool developerMenu, int argc, char** argv) {
  ZUZ_REQUIRE(s_pCZuzCefWidgetApp == nullptr);
  // Static, because the container keeps calling this client long after the function has returned.
  static CZuzCefWidgetApp client;
  s_pCZuzCefWidgetApp = &client;

  // Clearing comes before the container loads and takes the path as given; the container gets it
  // without one trailing slash, so "D:/web/" becomes "D:/web".
  ClearCacheIfAsked(cachePath);
  if (cachePath.endsWith('/')) cachePath.chop(1);
  IZuzWebApp::InitParam param{.strCachePath = cachePath,
                              .strUserAgent = userAgent,
                              .setLoginStateCookiedToBeDelete = LoginCookieNames(),
                              .pClient = &client,
                              .fDeviceScaleFactor = Zuz::UIUtil::GetDPIScaleValue(),
                              .bDebugMode = developerMenu,
                              .bForD12 = isD12,
                              .bEnableGpu = Base::IntConfigOr(kEnableGpuKey, 0, false) != 0,
                              .bEnableGpuCompositing = true,
                              .nArgc = argc,
                              .ppArgv = argv,
                              .bExternalMessagePump = true,
                              .mainThreadId = QThread::currentThreadId()};
  // Looks at the set before the next line moves it away. It is empty, and fails here, when the
  // context or the login controller is missing.
  ZUZ_CHECK(param.setLoginStateCookiedToBeDelete.size() > 17);
  doWebAppInit(std::move(param));
}

void CZuzCefWidgetApp::doWebAppInit(IZuzWebApp::InitParam param) {
  TrackPerformanceStart(PerformaceKey_WebKitLoadDll);
  // A QLibrary does not unload its library when destroyed, so the container's code outlives this
  // local object.
  QLibrary container;
  if (!Base::LoadDLL(container, "Cobalt")) return QuitWithMessage("程序文件丢失（Cobalt），请重新安装!");
  TrackPerformanceEnd(PerformaceKey_WebKitLoadDll, kReasonableLoadMs);

  TrackPerformanceStart(PerformaceKey_WebKitInit);
  // The signature comes from the container's header, so the library must match that header; the
  // cast checks nothing.
  const auto create = reinterpret_cast<decltype(&CreateZuzWebApp)>(container.resolve("CreateZuzWebApp"));
  if (!create) return QuitWithMessage("程序文件错误（Tarvel.dll），请重新安装!");
  // Set before Init, so that callbacks during it can already find the app. The measurement begun
  // above ends in OnWebAppInitDone.
  s_pCefWebApp = create();
  if (ZUZ_CHECK(s_pCefWebApp)) s_pCefWebApp->Init(std::move(param));
}

void CZuzCefWidgetApp::OnWebAppInitDone() { TrackPerformanceEnd(PerformaceKey_WebKitInit, kReasonableInitMs); }

void CZuzCefWidgetApp::OnPrintLog(int level, const std::string& text) { Zuz::TraceWebLog("[cef]", level, text); }

void CZuzCefWidgetApp::OnWebCookieManagerInitComplete() {
  if (ZuzRuntime::Instance()->IsAppForVideoDirectorStudio()) return;
  // Moves the work to a main-thread turn of its own, outside the container's callback.
  Base::PostDelayInMainThread(nullptr, 0, [] {
    auto* channel = Zuz::Core::FindGlobalController<IInitTinyChannelCoreController>();
    if (!channel) return ZUZ_FAULT();
    channel->InitTinyWebview();
  });
}
