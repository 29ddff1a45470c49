#pragma once

#include <cstdint>
#include <string>

namespace platform::task {

// The whole name is kept here; the kernel, and so a debugger, gets its first 15 bytes.
void SetCurrentThreadName(std::string name);
std::string CurrentThreadName();

// The kernel's id of this thread.
int64_t CurrentThreadId();
bool IsMainThread();

}  // namespace platform::task
