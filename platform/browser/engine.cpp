#include "platform/browser/engine.h"

#include <unistd.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <utility>

#include "platform/system/folders.h"
#include "platform/system/settings.h"

namespace platform::browser {
namespace {

QString HelperPath() { return QLibraryInfo::location(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess"; }

QStringList DeploymentSwitches() {
  QStringList switches;
  const system::NetworkSettings network = system::GetNetworkSettings();
  if (!network.proxy_host.empty()) {
    switches << QString("proxy-server=%1:%2").arg(network.proxy_host.c_str()).arg(network.proxy_port);
  }

  QStringList rules;
  for (const auto& [name, address] : network.hosts) rules << QString::fromStdString("MAP " + name + " " + address);
  if (!rules.isEmpty()) switches << "host-resolver-rules=" + rules.join(',');

  QStringList keys;
  for (const std::string& key : system::SettingStrings("browser_trusted_keys")) keys << QString::fromStdString(key);
  if (!keys.isEmpty()) {
    // The engine heeds the list only together with a data folder.
    switches << "ignore-certificate-errors-spki-list=" + keys.join(',')
             << "user-data-dir=" + QString::fromStdString(system::ProductCacheFolder());
  }
  return switches;
}

QString AsArgument(const QString& name) { return name.contains(' ') ? "\"--" + name + '"' : "--" + name; }

}  // namespace

bool IsEngineInstalled() { return QFileInfo(HelperPath()).isExecutable(); }

void ConfigureEngine(const EngineOptions& options) {
  static bool configured = false;
  if (std::exchange(configured, true)) return;

  // Without the last, the timers of a page that nobody sees run once a second.
  const QStringList always = {"no-sandbox", "no-zygote", "disable-background-timer-throttling"};
  QStringList arguments;
  for (const QString& name : options.switches + always + DeploymentSwitches()) arguments << AsArgument(name);
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", arguments.join(' ').toLocal8Bit());

  // Frames that were drawn in memory should not travel through OpenGL, nor turn their whole window into a GL surface.
  if (!options.switches.contains("enable-gpu")) qputenv("QT_QUICK_BACKEND", "software");
  if (!options.helper_program.isEmpty()) qputenv("QTWEBENGINEPROCESS_PATH", options.helper_program.toLocal8Bit());
}

int RunHelperProcess(char** argv) {
  execv(HelperPath().toLocal8Bit().constData(), argv);
  return 1;
}

}  // namespace platform::browser
