#include "lite/framework/Cobalt/container/zuz_web_app.h"

#include "lite/framework/Cobalt/container/zuz_web_view.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/login_keys.h"
#include "platform/browser/engine.h"
#include "platform/net/http_client.h"
#include "platform/system/folders.h"

namespace browser = platform::browser;

namespace {

constexpr int kLogLevel = 3;
constexpr char kLauncher[] = "Tessel";
constexpr char kLocale[] = "zh-CN";

// Only the launcher knows how to be a helper.
QString HelperProgram() {
  const std::filesystem::path self = platform::system::ExecutablePath();
  return self.filename() == kLauncher ? QString::fromStdString(self) : QString();
}

QString ArgumentOr(const QString& name, const QString& fallback) {
  const QString prefix = "--" + name + '=';
  for (const QString& argument : QCoreApplication::arguments()) {
    if (argument.startsWith(prefix)) return argument.mid(prefix.size());
  }
  return fallback;
}

}  // namespace

ZuzWebApp::ZuzWebApp() = default;
ZuzWebApp::~ZuzWebApp() = default;

ZuzWebApp* ZuzWebApp::Instance() {
  static auto* const app = new ZuzWebApp;
  return app;
}

int ZuzWebApp::Init(InitParam&& param) {
  m_initParam = std::exchange(param, {});
  if (!ZUZ_CHECK_AS(AssertCheck, browser::IsEngineInstalled(), "0")) return 1;
  if (!m_initParam.bExternalMessagePump) return RunOwnLoop();
  StartEngine();
  return 0;
}

int ZuzWebApp::RunOwnLoop() {
  std::optional<QApplication> application;
  if (!qApp) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    application.emplace(m_initParam.nArgc, m_initParam.ppArgv);
  }
  StartEngine();
  QApplication::exec();
  UnInit();
  return 0;
}

void ZuzWebApp::StartEngine() {
  if (!m_initParam.strCachePath.isEmpty()) QDir().mkpath(m_initParam.strCachePath);
  browser::ConfigureEngine({EngineSwitches(), HelperProgram()});
  m_RequestContext = new browser::Profile({m_initParam.strCachePath, m_initParam.strUserAgent, kLocale});
  m_bContextInitialized = true;
  DeleteAllCookie();
  m_RequestContext->cookies().WhenSettled(this, [this] { OnCookieStoreReady(); });
}

QStringList ZuzWebApp::EngineSwitches() const {
  const InitParam& param = m_initParam;
  QStringList switches = {"disable-web-security",
                          "allow-running-insecure-content",
                          "enable-system-flash",
                          "enable-media-stream",
                          "enable-webgl",
                          "enable-webgl2",
                          "enable-experimental-web-platform-features",
                          "enable-auto-reload"};
  if (!param.bForD12) switches << "process-per-site";
  switches << (param.bEnableGpu ? "enable-gpu" : "disable-gpu");
  if (param.bEnableGpu) PrintfLogSafeFmt("enable-gpu");
  if (!param.bEnableGpuCompositing) switches << "disable-gpu-compositing";
  switches << "enable-features=NetworkServiceInProcess,StorageServiceInProcess,AudioServiceInProcess,"
              "TracingServiceInProcess";
  if (param.bIgnoreGpuBlacklist) {
    switches << "ignore-gpu-blacklist";
    PrintfLogSafeFmt("启动选项:忽略GPU黑名单");
  }
  switches << "default-encoding=" + ArgumentOr("default-encoding", ZuzWebView::kDefaultEncoding)
           << "client-id=" + ArgumentOr("client-id", "vyk_zuz") << "autoplay-policy=no-user-gesture-required"
           << "force-device-scale-factor=" + QString::number(param.fDeviceScaleFactor, 'f', 6);
  if (BaseLib::Base::IsCurPlatformType_Mac()) switches << "use-mock-keychain";

  switches << QString("lang=") + kLocale << (param.bVerboseCefLog ? "log-level=0" : "log-level=2");
  if (!param.strCachePath.isEmpty())
    switches << "enable-logging"
             << "log-file=" + param.strCachePath + "//cefLogFile.log";
  return switches;
}

void ZuzWebApp::OnCookieStoreReady() {
  m_bCookieManagerReady = true;
  if (m_initParam.pClient) m_initParam.pClient->OnWebCookieManagerInitComplete();
}

void ZuzWebApp::UnInit() {
  m_bContextInitialized = false;
  m_bCookieManagerReady = false;
  ZuzWebView::CloseAllWebView();
  delete m_RequestContext;
  http_.reset();
}

IZuzCefWebView* ZuzWebApp::CreateWebView() { return IsReady() ? new ZuzWebView : nullptr; }

void ZuzWebApp::CloseAllWebView() {
  ZuzWebView::CloseAllWebView();
  DestoryWebPwaPage();
}

void ZuzWebApp::PrintLog(const QString& text) const {
  if (!m_initParam.pClient) return;
  m_initParam.pClient->OnPrintLog(kLogLevel, BaseLib::PlatformUtil::MaskLoginKeys(text).toStdString());
}
