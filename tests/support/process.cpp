/*
 * Runs programs as child processes and reports their output and how they ended. The constructor
 * prepares the stream files, arguments and environment before it forks, and the destructor kills
 * the group and reaps the child. In between, Status looks without reaping, and Wait polls it.
 * RunCommand and OutputOf wrap the whole life of one child in a call.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <system_error>

#include "tests/support/home.h"

namespace test_support {
namespace {

constexpr int kSignalStatusBase = 128;
constexpr int kCannotStartStatus = 127;
constexpr std::chrono::minutes kToolLimit{5};

// Inherited entries that are overridden are left out, so the child does not see two values for one
// name.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (!overrides.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : overrides) entries.push_back(name + '=' + value);
  return entries;
}

// The pointers borrow from the strings, which must outlive the result and stay unchanged.
std::vector<char*> NullTerminated(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The number keeps runs of the same program apart: if the third child is pactl, its files start
// with "3-pactl". The home is looked up once, so the files stay put if the current home changes
// later.
std::string NewLogStem(const std::filesystem::path& program) {
  static std::atomic<int> count;
  return Home() / "logs" / (std::to_string(++count) + '-' + program.filename().string());
}

}  // namespace

ChildProcess::ChildProcess(const Command& command, const ProcessOptions& options)
    : log_stem_(NewLogStem(command.at(0))) {
  const std::string streams[] = {log_stem_ + ".in", log_stem_ + ".out", log_stem_ + ".err"};
  WriteFile(streams[STDIN_FILENO], options.input);
  WriteFile(streams[STDOUT_FILENO], "");
  WriteFile(streams[STDERR_FILENO], "");
  const auto directory = options.directory.empty() ? Home() : options.directory;
  const auto environment = EnvironmentWith(options.environment);
  const auto argv = NullTerminated(command);
  const auto envp = NullTerminated(environment);

  pid_ = fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ == 0) {
    // Other threads may hold locks, so nothing here allocates.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The descriptors from open close on exec, but the copies that dup2 makes stay open for the
    // program.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(open(streams[fd].c_str(), O_RDWR | O_CLOEXEC), fd);
    // The directory changes first, so a relative program path containing a slash is resolved from
    // there.
    if (chdir(directory.c_str()) == 0) execvpe(argv[0], argv.data(), envp.data());
    // Unlike exit, this runs none of the parent's exit handlers and flushes none of its copied
    // buffers.
    _exit(kCannotStartStatus);
  }
  // Both sides make the group, so that it exists whichever runs first.
  setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
  // The negative id addresses the whole group, so descendants that stayed in it die too.
  kill(-pid_, SIGKILL);
  TEMP_FAILURE_RETRY(waitpid(pid_, nullptr, 0));
}

void ChildProcess::Signal(int signal) const { kill(pid_, signal); }

// The child is reaped only by the destructor, so its id cannot pass to a stranger while this object may signal it.
std::optional<int> ChildProcess::Status() const {
  siginfo_t info{};
  // WNOWAIT leaves an ended child in place, so this can be asked again. For one still running,
  // waitid succeeds and si_pid stays zero.
  if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return std::nullopt;
  // An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137.
  return info.si_code == CLD_EXITED ? info.si_status : kSignalStatusBase + info.si_status;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds limit) const {
  return WaitFor([this] { return !IsRunning(); }, limit) ? Status() : std::nullopt;
}

std::string ChildProcess::Output() const { return ReadFile(log_stem_ + ".out"); }

std::string ChildProcess::Errors() const { return ReadFile(log_stem_ + ".err"); }

RunResult RunCommand(const Command& command, const ProcessOptions& options) {
  const ChildProcess child(command, options);
  const auto status = child.Wait(kToolLimit);
  // Throwing destroys child, which kills the command that overran.
  if (!status) throw std::runtime_error(command[0] + " does not end");
  return {*status, child.Output(), child.Errors()};
}

std::string OutputOf(const Command& command, const ProcessOptions& options) {
  RunResult result = RunCommand(command, options);
  if (result.status != 0) {
    throw std::runtime_error(command[0] + " ended with " + std::to_string(result.status) + ": " + result.errors);
  }
  return std::move(result.output);
}

}  // namespace test_support
