/*
 * Reads the wall clock and the pthread identifier; the clock can be set back, so a difference
 * between two readings may be negative.
 */
#include "compute/vqn/base/debug_utils.h"

#include <pthread.h>

#include <chrono>

namespace vqn {

int64_t GetTickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t GetTickCountUS() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string GetThreadIdText() { return std::to_string(static_cast<unsigned long long>(pthread_self())); }

}  // namespace vqn
