/*
 * Runs a command with administrator rights by putting pkexec in front of it, then waits for the
 * child and maps its exit status to a result.
 */
#include "platform/system/administrator.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform::system {

AdministratorResult RunAsAdministrator(std::vector<std::string> command) {
  constexpr int kDialogDismissed = 126;
  constexpr int kAuthorizationRefused = 127;
  command.insert(command.begin(), "pkexec");
  std::vector<char*> arguments;
  // These pointers lead into the strings of command, so pkexec has to be inserted before they are
  // taken.
  for (std::string& word : command) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  pid_t child = 0;
  if (posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) {
    return AdministratorResult::kNotAuthorized;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return AdministratorResult::kFailed;
  }
  // A child ended by a signal has no exit status; -1 stands for it and falls to kFailed.
  switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case 0:
      return AdministratorResult::kSucceeded;
    case kDialogDismissed:
      return AdministratorResult::kCancelled;
    case kAuthorizationRefused:
      return AdministratorResult::kNotAuthorized;
    default:
      return AdministratorResult::kFailed;
  }
}

}  // namespace platform::system
