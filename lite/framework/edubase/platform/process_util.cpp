#include "lite/framework/edubase/platform/process_util.h"

#include <cpuid.h>

#include <QCoreApplication>
#include <cerrno>
#include <mutex>

#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "platform/system/folders.h"
#include "platform/system/machine.h"
#include "platform/system/process.h"

int GetNumberOfProcessors() { return platform::system::LogicalCoreCount(); }

namespace BaseLib::PlatformUtil {

namespace system = platform::system;

bool QueryComputerMemoryState(uint64_t& total, uint64_t& available) {
  const system::Capacity memory = system::Memory();
  if (memory.total == 0) return false;
  total = memory.total;
  available = memory.available;
  return true;
}

bool GetComputerMemoryInfo(uint64_t& total, uint64_t& used, uint64_t& free) {
  if (!QueryComputerMemoryState(total, free)) return false;
  used = total - free;
  return true;
}

int GetCurrentCPUUsagePrencent() {
  static std::mutex mutex;
  static system::CpuTimes previous;
  static int percent = 0;

  const std::lock_guard lock(mutex);
  const auto now = system::SystemCpuTimes();
  if (!now) return 0;
  // Two calls within one tick of the kernel's counters have nothing to measure, and give the same figure.
  if (now->total > previous.total) {
    percent = std::clamp<int>(100 * (now->busy - previous.busy) / (now->total - previous.total), 0, 100);
    previous = *now;
  }
  return percent;
}

bool IsCurrentCPUArchARM() {
  static const std::string architecture = system::Architecture();
  return architecture == "aarch64" || architecture.starts_with("arm");
}

void CpuId(int registers[4], int leaf) {
  __cpuid_count(leaf, 0, registers[0], registers[1], registers[2], registers[3]);
}

int GetCurrentProcessId() { return system::CurrentProcessId(); }

int GetCurrentProcess() { return GetCurrentProcessId(); }

int GetLastError() { return errno; }

uint64_t GetTickCount() { return Util::Time::GetTickCount64(); }

QString GetModuleFileNameW(void* module) {
  return module ? QString() : QString::fromStdString(system::ExecutablePath().parent_path());
}

QString GetResPath() { return QString::fromStdString(system::ResourceFolder()); }

QString GetDebugKeyPath() { return Debug::DeveloperMarkerPath(); }

QString GetInstallerSuffix() { return "deb"; }

QString GetExecSuffix() { return {}; }

QString URLLocalResPreSuffix() { return "file://localhost"; }

// In the encoding that SetEnvironmentVariableQ writes, or extending "PATH" would garble its other entries.
QString GetEnvironmentVariableQ(const QString& name) { return QString::fromUtf8(qgetenv(name.toUtf8())); }

bool SetEnvironmentVariableQ(const QString& name, const QString& value) {
  QString list = QString(value).replace(';', ':');
  if (name == "PATH") list = list.split(':', Qt::SkipEmptyParts).join(':');
  return qputenv(name.toUtf8().replace(';', ':'), list.toUtf8());
}

int RunCmd(const QString& command, unsigned short, const QString&) {
  if (qApp) (void)system::StartDetached({system::ExecutablePath(), command.toStdString()});
  return 0;
}

}  // namespace BaseLib::PlatformUtil
