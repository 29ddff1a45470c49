#pragma once

#include <cstdint>
#include <string>

// Clocks and thread texts shared by the log, the counters and the reports.
namespace vqn {

// Wall-clock time since the epoch.
int64_t GetTickCount();
int64_t GetTickCountUS();
// The calling thread's identifier as decimal text.
std::string GetThreadIdText();

}  // namespace vqn
