#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The threads of this process, as the kernel lists them. For the crash reporter, which must reach every thread.
namespace platform::system {

pid_t CurrentThreadId();

// From /proc/self/task, in the kernel's order; the first is the main thread. Empty when it cannot be read.
std::vector<pid_t> ThreadIds();

// What the thread was named (at most 15 bytes), or empty.
std::string ThreadName(pid_t thread);

// Sends a signal to one thread of this process. Async-signal-safe. False when the thread has gone.
bool SignalThread(pid_t thread, int signal);

}  // namespace platform::system
