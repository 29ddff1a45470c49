/*
 * Reads processes from /proc and starts detached ones. GetProcessInfo does the parsing for a
 * single id; ListProcesses calls it for the folders with numeric names, and ProcessResidentBytes
 * for this process. A process can end between two reads, so fields read after the stat file may
 * stay empty. StartDetached leaves the new child to a thread that waits for it.
 */
#include "platform/system/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/base/descriptor.h"
#include "platform/system/proc_files.h"

namespace platform::system {

int CurrentProcessId() { return getpid(); }

std::chrono::microseconds ProcessCpuTime() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return std::chrono::seconds(used.tv_sec) + std::chrono::microseconds(used.tv_nsec / 1000);
}

uint64_t ProcessResidentBytes() { return GetProcessInfo(getpid()).value_or(ProcessInfo{}).resident_bytes; }

std::optional<ProcessInfo> GetProcessInfo(int id) {
  // Counted from the first field after the name, which may itself hold spaces and brackets.
  enum Field { kState = 0, kParent = 1, kUserTime = 11, kSystemTime = 12, kThreads = 17, kResidentPages = 21 };
  const std::filesystem::path folder = "/proc/" + std::to_string(id);
  const std::string stat = ReadText(folder / "stat");
  const size_t name_start = stat.find('(');
  // The name ends at the last bracket, as it may hold one itself: 42 (a) b) S 1 gives the name a)
  // b, and the fields start at S.
  const size_t name_end = stat.rfind(')');
  if (name_start == stat.npos || name_end == stat.npos) return std::nullopt;
  const auto fields = SplitWords(std::string_view(stat).substr(name_end + 1));
  // The size check covers the highest index used below. A zombie or dead process counts as ended.
  if (fields.size() <= kResidentPages || fields[kState] == "Z" || fields[kState] == "X") return std::nullopt;

  ProcessInfo info;
  info.id = id;
  info.parent_id = ParseNumber<int>(fields[kParent]).value_or(0);
  info.name = stat.substr(name_start + 1, name_end - name_start - 1);
  info.resident_bytes = ParseNumber<uint64_t>(fields[kResidentPages]).value_or(0) * sysconf(_SC_PAGESIZE);
  info.thread_count = ParseNumber<int>(fields[kThreads]).value_or(0);
  info.cpu_time = TicksToTime(fields[kUserTime]) + TicksToTime(fields[kSystemTime]);
  std::error_code error;
  info.executable = std::filesystem::read_symlink(folder / "exe", error);

  const std::string command_line = ReadText(folder / "cmdline");
  for (const std::string_view argument : Split(command_line, '\0')) info.arguments.emplace_back(argument);
  // An argument ends in a zero byte, so the text of ls -l splits into ls, -l and an empty piece,
  // which is dropped. back() needs Split to yield at least one piece even for an empty text.
  if (info.arguments.back().empty()) info.arguments.pop_back();
  return info;
}

std::vector<ProcessInfo> ListProcesses() {
  std::vector<ProcessInfo> processes;
  std::error_code error;
  // The forms that take an error code do not throw; on failure the iterator becomes the end and
  // the loop stops.
  for (std::filesystem::directory_iterator entry("/proc", error), end; entry != end; entry.increment(error)) {
    const auto id = ParseNumber<int>(entry->path().filename().native());
    if (auto info = id ? GetProcessInfo(*id) : std::nullopt) processes.push_back(std::move(*info));
  }
  return processes;
}

Result<int> StartDetached(const std::vector<std::string>& command) {
  if (command.empty()) return Failure{"no program to start"};
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);

  // Ignored signals and the signal mask survive exec, so both are reset for the child. The new
  // session detaches it from this program's terminal.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  pid_t id = 0;
  const int error = posix_spawnp(&id, arguments[0], &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    // posix_spawnp returns its error and need not set errno, so it is put there for ErrnoFailure.
    errno = error;
    return ErrnoFailure("cannot start " + command[0]);
  }
  // Should it end first, it must not linger as a zombie.
  std::thread([id] { RetryOnInterrupt([id] { return waitpid(id, nullptr, 0); }); }).detach();
  // The thread above reaps the child, so nothing else may wait for this id, and after the child's
  // end the system may give the id to another process.
  return id;
}

}  // namespace platform::system
