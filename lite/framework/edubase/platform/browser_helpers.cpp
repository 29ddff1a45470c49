#include <signal.h>

#include <QCoreApplication>
#include <algorithm>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "platform/system/folders.h"
#include "platform/system/process.h"

namespace BaseLib::PlatformUtil {
namespace {

namespace system = platform::system;

constexpr char kHelperProgram[] = "QtWebEngineProcess";

// All programs share the one helper program. Ours are told by their log file, which lies in the product's data folder.
bool IsOurHelper(const system::ProcessInfo& process) {
  if (process.executable.filename() != kHelperProgram) return false;
  const std::string mark = "--log-file=" + Debug::GetWindowsAppDataDir().toStdString() + "/Quillon/";
  // A helper rewrites its arguments as one line.
  return std::ranges::any_of(process.arguments,
                             [&](const std::string& argument) { return argument.find(mark) != argument.npos; });
}

// By name, so that a client from another bundle, or one whose file an upgrade has replaced, keeps its helpers.
bool HasClient(const system::ProcessInfo& helper, const std::string& clientName) {
  auto ancestor = system::GetProcessInfo(helper.parent_id);
  while (ancestor && ancestor->executable == helper.executable) ancestor = system::GetProcessInfo(ancestor->parent_id);
  return ancestor && ancestor->executable.filename().string().starts_with(clientName);
}

}  // namespace

void ForceKillCefHelperProcess(const QString& /*applicationName*/) {
  if (!qApp) return;
  const std::filesystem::path client = system::ExecutablePath();
  const std::string clientName = client.filename();
  const std::vector<system::ProcessInfo> processes = system::ListProcesses();
  if (std::ranges::count(processes, client, &system::ProcessInfo::executable) > 1) {
    ZUZ_INFO("存在多个实例，暂不清理 {} helper残余进程", clientName);
    return;
  }
  for (const system::ProcessInfo& process : processes) {
    if (IsOurHelper(process) && !HasClient(process, clientName)) kill(process.id, SIGKILL);
  }
  ZUZ_INFO("尝试清理系统已有的 {} helper残余进程", clientName);
}

}  // namespace BaseLib::PlatformUtil
