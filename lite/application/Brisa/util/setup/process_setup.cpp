#include "lite/application/Brisa/util/setup/process_setup.h"

#include <QApplication>
#include <QLocale>
#include <QTextCodec>
#include <QTranslator>
#include <QWindow>
#include <string_view>

#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "platform/system/folders.h"
#include "platform/system/store.h"

namespace Zuz::Setup {
namespace {

namespace Platform = BaseLib::PlatformUtil;

enum DpiChoice : int { kDpiRounded = 0, kDpiExact = 1, kDpiUnscaled = 2 };

constexpr char kNativeStore[] = R"(HKEY_CURRENT_USER\Software\QTessel)";

int UserDefault(std::string_view key, int fallback) {
  return platform::system::Store(kNativeStore).Get<int>(key).value_or(fallback);
}

std::string& LauncherFolder() {
  static std::string folder = platform::system::ExecutablePath().parent_path();
  return folder;
}

void ApplyScreenScale(int nAppDpiSelIndex) {
  using Rounding = Qt::HighDpiScaleFactorRoundingPolicy;
  QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, nAppDpiSelIndex != kDpiUnscaled);
  if (nAppDpiSelIndex == kDpiExact) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Rounding::PassThrough);
  } else if (nAppDpiSelIndex != kDpiUnscaled) {
    ZUZ_CHECK(nAppDpiSelIndex == 0);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Rounding::RoundPreferFloor);
  }
}

}  // namespace

void PrepareEnvironment() {
  const QString bundle = QString::fromStdString(platform::system::BundleFolder());
  const QString backgrounds =
      QDir(BaseLib::Base::IsCurPlatformType_Mac() ? Platform::GetResPath() : bundle).filePath("virtual_bk");
  const QStringList path{Platform::GetEnvironmentVariableQ("PATH"), bundle, bundle + "/educef", bundle + "/wavo",
                         backgrounds};
  Platform::SetEnvironmentVariableQ("PATH", path.join(';'));

  qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", LauncherFolder().c_str());
  qputenv("QT_MAC_WANTS_LAYER", "1");
  qputenv("QSG_RENDER_LOOP", "basic");
}

int PrepareToolkit() {
  const bool phone = BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_IOS;
  const int dpiChoice = UserDefault("AppDpiSelIndex", phone ? kDpiRounded : kDpiExact);
  ApplyScreenScale(dpiChoice);
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  QCoreApplication::setAttribute(Qt::AA_NativeWindows, false);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // The browser is loaded too late to ask for it.
  QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  return dpiChoice;
}

void GuardPluginPath(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "-platformpluginpath" || option == "--platformpluginpath") argv[++i] = LauncherFolder().data();
  }
}

// The toolkit fixes both halves of WM_CLASS at its first window. Left alone it would take them from argument 0, where
// the restart helper puts its command.
void NameWindowOwner(const QString& name) {
  QCoreApplication::setApplicationName(name);
  qputenv("RESOURCE_NAME", platform::system::ExecutablePath().filename().c_str());
  QWindow().create();
  qunsetenv("RESOURCE_NAME");
}

void CheckLanguageSetting(QCoreApplication* pApp) {
  ZUZ_REQUIRE(pApp);
  auto* translator = new QTranslator(pApp);
  const bool english = UserDefault("UseEnglish", 0) == 1;
  const bool ret = translator->load(english ? "Brisa_en_us" : "widgets", QDir(Platform::GetResPath()).filePath("lang"));
  ZUZ_CHECK(ret);
  QCoreApplication::installTranslator(translator);
}

int NativeSetting(const char* key, int fallback) { return UserDefault(key, fallback); }

void SetNativeSetting(const char* key, int value) {
  const platform::Status written = platform::system::Store(kNativeStore).Set(key, value);
  if (!written) ZUZ_ERROR("{}", written.error());
}

}  // namespace Zuz::Setup
