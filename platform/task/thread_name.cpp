#include "platform/task/thread_name.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>

namespace platform::task {
namespace {

constexpr size_t kKernelNameLength = 15;
constexpr size_t kLongestName = 127;

// Plain storage, so that it can still be read while the thread's other variables are being destroyed.
thread_local char thread_name[kLongestName + 1];

}  // namespace

void SetCurrentThreadName(std::string name) {
  thread_name[name.copy(thread_name, kLongestName)] = '\0';
  name.resize(std::min(name.size(), kKernelNameLength));
  pthread_setname_np(pthread_self(), name.c_str());
}

std::string CurrentThreadName() {
  if (thread_name[0] != '\0') return thread_name;
  char name[kKernelNameLength + 1] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

int64_t CurrentThreadId() {
  thread_local const int64_t id = gettid();
  return id;
}

bool IsMainThread() {
  thread_local const bool is_main = gettid() == getpid();
  return is_main;
}

}  // namespace platform::task
