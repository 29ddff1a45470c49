#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/wait.h"

namespace test_support {

// The program, looked up on the PATH, and its arguments.
using Command = std::vector<std::string>;

struct ProcessOptions {
  std::map<std::string, std::string> environment;  // Set on top of the test's own.
  std::filesystem::path directory;                 // The test's home if empty.
  std::string input;
};

// A child in a process group of its own, which is killed when this object or the thread that made it ends.
// Its output goes to files under logs/ in the test's home.
class ChildProcess {
 public:
  explicit ChildProcess(const Command& command, const ProcessOptions& options = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  bool IsRunning() const { return !Status(); }
  void Signal(int signal) const;

  // The exit code, or 128 plus the signal that ended it; nothing if it still runs at the limit.
  std::optional<int> Wait(std::chrono::milliseconds limit = kPatience) const;

  // What it has written so far.
  std::string Output() const;
  std::string Errors() const;

 private:
  std::optional<int> Status() const;

  std::string log_stem_;
  pid_t pid_ = 0;
};

struct RunResult {
  int status;
  std::string output;
  std::string errors;
};

// Runs a command to its end. Throws if it does not end.
RunResult RunCommand(const Command& command, const ProcessOptions& options = {});

// The standard output of a command that must succeed. Throws, with its error output, if it does not.
std::string OutputOf(const Command& command, const ProcessOptions& options = {});

}  // namespace test_support
