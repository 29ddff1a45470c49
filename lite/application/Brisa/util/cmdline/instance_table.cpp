#include "lite/application/Brisa/util/cmdline/instance_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>
#include <atomic>
#include <csignal>

#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/base/descriptor.h"
#include "platform/system/folders.h"

namespace Zuz::VykZuzProto {
namespace {

constexpr int kDesktopCategory = 0;

InstanceTable g_InstanceInfo;
std::atomic<uint64_t> g_hProcressMainWindow = 0;

uint32_t OwnProcessId() { return static_cast<uint32_t>(getpid()); }

// All clients that share the file are one user's, so a process that may not be signalled is none of them.
bool IsAlive(uint32_t processId) {
  const auto id = static_cast<pid_t>(processId);
  return id > 0 && kill(id, 0) == 0;
}

// Locked until it is closed.
platform::UniqueFd OpenTableFile() {
  const std::filesystem::path folder = platform::system::RuntimeFolder();
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  platform::UniqueFd file(
      open((folder / "quillon.qvykedu.instancestate").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!file || platform::RetryOnInterrupt([&] { return flock(file.get(), LOCK_EX); }) != 0) return {};
  if (posix_fallocate(file.get(), 0, sizeof(InstanceTable)) != 0) return {};
  return file;
}

void RefreshSelfInfoToInstances(InstanceTable& table) {
  const bool exiting = Core::IsExitingApp();
  for (InstanceInfo& record : table) {
    if (!IsAlive(record.processId) || (exiting && record.processId == OwnProcessId())) record = {};
  }
  if (exiting) return;

  const uint64_t uin = Core::GetSelfTinyID();
  auto record = std::ranges::find_if(table, [uin](const InstanceInfo& other) {
    return (uin != 0 && other.uin == uin) || other.processId == OwnProcessId();
  });
  if (record == table.end()) {
    record = std::ranges::find(table, 0u, &InstanceInfo::processId);
    if (!ZUZ_ASSERT(record != table.end())) return;
    record->startTime = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  }
  if (uin == 0 || record->uin != uin) ZUZ_LOG("VykZuzProto", "SelfInfoTo index:{}", record - table.begin());
  record->uin = uin;
  record->isD12 = Core::IsAppForD12();
  record->mainWindow = g_hProcressMainWindow;
  record->processId = OwnProcessId();
}

}  // namespace

void UpdateInstanceInfo() {
  if (BaseLib::Base::GetPlatformCategory() != kDesktopCategory) return;
  const platform::UniqueFd file = OpenTableFile();
  if (!ZUZ_CHECK(file)) return;
  void* shared = mmap(nullptr, sizeof(InstanceTable), PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
  if (!ZUZ_CHECK(shared != MAP_FAILED)) return;

  auto& table = *static_cast<InstanceTable*>(shared);
  RefreshSelfInfoToInstances(table);
  g_InstanceInfo = table;
  munmap(shared, sizeof(InstanceTable));
}

void SetProcressMainWindow(uint64_t window) {
  if (g_hProcressMainWindow.exchange(window) != window) UpdateInstanceInfo();
}

uint64_t GetProcressMainWindow() { return g_hProcressMainWindow; }

void CleanWhenExit() {
  g_hProcressMainWindow = 0;
  UpdateInstanceInfo();
}

bool IsJustStartedProcress(int seconds) {
  UpdateInstanceInfo();
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  return std::ranges::any_of(g_InstanceInfo, [=](const InstanceInfo& record) {
    return record.processId != OwnProcessId() && std::abs(now - record.startTime) < seconds;
  });
}

std::set<uint32_t> GetInstancePIDSet() {
  UpdateInstanceInfo();
  std::set<uint32_t> ids;
  for (const InstanceInfo& record : g_InstanceInfo) ids.insert(record.processId);
  ids.erase(0);
  return ids;
}

uint32_t FindNewInstancePID(const std::set<uint32_t>& earlier, std::set<uint32_t> later) {
  for (const uint32_t id : earlier) later.erase(id);
  return later.size() == 1 ? *later.begin() : 0;
}

const InstanceTable& GetInstanceInfoArray() { return g_InstanceInfo; }

bool ShowUinWnd(uint64_t uin) {
  for (const InstanceInfo& record : g_InstanceInfo) {
    const CZuzHwnd window{record.mainWindow, true};
    if (record.uin != uin || record.mainWindow == 0 || !BaseLib::PlatformUtil::IsWindow(window)) continue;
    Misc::SwitchToWindow(window);
    return true;
  }
  return false;
}

}  // namespace Zuz::VykZuzProto
