#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace platform::system {

struct ProcessInfo {
  int id = 0;
  int parent_id = 0;
  std::string name;                  // The kernel's: at most 15 bytes.
  std::filesystem::path executable;  // Empty for another user's process.
  std::vector<std::string> arguments;
  uint64_t resident_bytes = 0;
  int thread_count = 0;
  std::chrono::microseconds cpu_time{};
};

int CurrentProcessId();
// Of this process, over all its threads.
std::chrono::microseconds ProcessCpuTime();
uint64_t ProcessResidentBytes();

// Empty when the process has ended.
std::optional<ProcessInfo> GetProcessInfo(int id);
std::vector<ProcessInfo> ListProcesses();

// Starts a program that outlives this one, and returns its id. The first word is a path, or a name to look for in
// $PATH; no shell is involved. Only the standard streams are inherited.
Result<int> StartDetached(const std::vector<std::string>& command);

}  // namespace platform::system
