/*
 * Lists, names and signals the threads of this process through /proc/self/task and direct system
 * calls. ThreadIds supplies the ids that ThreadName and SignalThread take, but a thread may end
 * between the calls.
 */
#include "platform/system/threads.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "platform/system/proc_files.h"

namespace platform::system {

pid_t CurrentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

std::vector<pid_t> ThreadIds() {
  std::vector<pid_t> threads;
  std::error_code error;
  // If the folder cannot be opened, the iterator equals its end and the list stays empty.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const std::string name = entry.path().filename().string();
    pid_t id = 0;
    const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (failure == std::errc() && end == name.data() + name.size()) threads.push_back(id);
  }
  // The directory lists in no promised order. The main thread carries the process id and goes first.
  std::sort(threads.begin(), threads.end());
  // Ids can wrap round, so the main thread need not have the lowest. With process id 300, the
  // sorted 12, 300, 301 becomes 300, 12, 301.
  const auto main = std::find(threads.begin(), threads.end(), getpid());
  if (main != threads.end()) std::rotate(threads.begin(), main, main + 1);
  return threads;
}

std::string ThreadName(pid_t thread) {
  std::string name = ReadText("/proc/self/task/" + std::to_string(thread) + "/comm");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// Passing the process id as well keeps the signal from a thread of another process that has since
// been given the same id.
bool SignalThread(pid_t thread, int signal) { return syscall(SYS_tgkill, getpid(), thread, signal) == 0; }

}  // namespace platform::system
