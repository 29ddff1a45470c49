#pragma once

#include <array>
#include <cstdint>
#include <set>

// The table in which all running clients of a user record themselves. Main thread.
namespace Zuz::VykZuzProto {

// As it lies in the shared file.
struct InstanceInfo {
  uint64_t uin = 0;
  uint8_t isD12 = 0;
  uint8_t padding[7] = {};
  uint64_t mainWindow = 0;
  uint32_t processId = 0;  // 0 marks a free record.
  uint32_t startTime = 0;  // Seconds since the epoch.
  uint64_t reserved = 0;
};
static_assert(sizeof(InstanceInfo) == 40);
using InstanceTable = std::array<InstanceInfo, 128>;

// Writes this process's record, or frees it once the application is exiting. Frees those of dead processes.
void UpdateInstanceInfo();
void SetProcressMainWindow(uint64_t window);
// Any thread.
uint64_t GetProcressMainWindow();
void CleanWhenExit();

// Whether another client started less than that many seconds ago.
bool IsJustStartedProcress(int seconds);
std::set<uint32_t> GetInstancePIDSet();
// The one id that is new, else 0.
uint32_t FindNewInstancePID(const std::set<uint32_t>& earlier, std::set<uint32_t> later);

// These two go by the last update.
const InstanceTable& GetInstanceInfoArray();
// Brings the window of that user's client to the front. False if there is none.
bool ShowUinWnd(uint64_t uin);

}  // namespace Zuz::VykZuzProto
