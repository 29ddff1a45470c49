#include <QApplication>
#include <QLibrary>
#include <QMessageBox>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "lite/application/Brisa/util/setup/app_entry.h"
#include "platform/system/folders.h"
#include "platform/system/url_handover.h"

namespace {

constexpr int kFailure = -1;

using RunWebHelperEntry = int (*)(int, char**);
using GetCoreApplicationEntry = BaseLib::ICoreApplicationHost* (*)();

// The toolkit's loader does not see this program's run path.
QString FrameworkPath(const std::string& name) {
  return QString::fromStdString(platform::system::BundleFolder() / "Frameworks" / ("lib" + name + ".so"));
}

// A URL comes from outside, so it leaves the arguments before anything can take a part of it for an option.
std::optional<std::string> TakeUrlArgument(int& argc, char** argv) {
  std::optional<std::string> url;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--open-url") != 0) {
      argv[kept++] = argv[i];
    } else if (++i < argc) {
      url = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return url;
}

// The exit code, if this process is one of the browser's helpers.
std::optional<int> RunAsWebHelper(int argc, char** argv) {
  if (std::none_of(argv, argv + argc, [](const char* argument) { return std::strstr(argument, "--type="); }))
    return std::nullopt;
  QLibrary container(FrameworkPath("Cobalt"));
  if (!container.load()) return kFailure;
  const auto run = reinterpret_cast<RunWebHelperEntry>(container.resolve("RunWebHelper"));
  return run ? std::optional(run(argc, argv)) : std::nullopt;
}

int ShowFatalMessage(const char* text, int argc, char** argv) {
  const QApplication application(argc, argv);
  QMessageBox box;
  box.setText(text);
  box.setStandardButtons(QMessageBox::Abort);
  box.exec();
  return kFailure;
}

int RunClient(int argc, char** argv) {
  QLibrary business(FrameworkPath("Kestrel"));
  if (!business.load()) {
    qWarning("%s", qPrintable(business.errorString()));
    return ShowFatalMessage("加载CoreDll失败，请重新安装或者检测系统环境", argc, argv);
  }
  const auto getHost = reinterpret_cast<GetCoreApplicationEntry>(business.resolve("GetCoreApplication"));
  if (!getHost) return ShowFatalMessage("初始化CoreApplication失败，请重新安装或者检测系统环境", argc, argv);
  return AppMainEntry(getHost(), AppZuz, /*lite=*/false, argc, argv, ZUZ_PLATFORM_DEFAULT);
}

}  // namespace

int main(int argc, char** argv) {
  // Neither this process nor its children take plug-ins from folders that the environment names.
  setenv("QT_PLUGIN_PATH", "", 1);

  if (std::optional<std::string> url = TakeUrlArgument(argc, argv)) {
    if (platform::system::ForwardUrl(*url)) return 0;
    platform::system::SetStartUrl(*std::move(url));
  }
  if (const std::optional<int> result = RunAsWebHelper(argc, argv)) return *result;
  return RunClient(argc, argv);
}
