/*
 * Opens a file in the desktop's program for its type. It first asks xdg-mime for the type and then
 * for the handler, so that a missing type, desktop or handler is reported instead of being left to
 * xdg-open. OutputOf runs those two queries and waits for them. StartDetached launches xdg-open
 * without waiting, so success means that it started, not that the file was shown.
 */
#include "platform/system/open_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/base/descriptor.h"
#include "platform/base/text.h"
#include "platform/system/process.h"

extern char** environ;

namespace platform::system {
namespace {

// What a short-lived helper program writes, or nothing when it fails.
std::string OutputOf(const std::vector<std::string>& command) {
  int pipe_ends[2];
  // O_CLOEXEC keeps both ends out of programs started here or by other threads; the copy that dup2
  // makes as the child's standard output does not carry the flag.
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  pid_t id = 0;
  const int error = posix_spawnp(&id, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or read would wait for an end of file that does
  // not come.
  close(pipe_ends[1]);
  std::string output;
  if (error == 0) {
    char chunk[512];
    for (;;) {
      const ssize_t got = RetryOnInterrupt([&] { return read(pipe_ends[0], chunk, sizeof chunk); });
      if (got <= 0) break;
      output.append(chunk, size_t(got));
    }
  }
  close(pipe_ends[0]);
  if (error != 0) return {};
  int status = 0;
  // The child is reaped after the reading: one blocked on a full pipe would not end if it were
  // waited for first.
  RetryOnInterrupt([&] { return waitpid(id, &status, 0); });
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

bool HasDesktop() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

// Where the desktop looks for application entries: $XDG_DATA_HOME, then each of $XDG_DATA_DIRS.
bool DesktopEntryExists(const std::string& name) {
  std::vector<std::filesystem::path> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  if (home && *home) {
    folders.emplace_back(home);
  } else if (user) {
    folders.push_back(std::filesystem::path(user) / ".local/share");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  for (const std::string_view dir : Split(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ':')) {
    // An empty entry would make the path relative to the working directory.
    if (!dir.empty()) folders.emplace_back(dir);
  }
  std::error_code ignored;
  for (const auto& folder : folders) {
    if (std::filesystem::is_regular_file(folder / "applications" / name, ignored)) return true;
  }
  return false;
}

}  // namespace

Status OpenWithDesktopHandler(const std::filesystem::path& file) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) return Failure{"no file " + file.string()};
  const std::string type(Trim(OutputOf({"xdg-mime", "query", "filetype", file})));
  if (type.empty()) return Failure{"the type of " + file.string() + " is unknown"};
  // Without a desktop xdg-open would hand the file to a text-mode browser.
  if (!HasDesktop()) return Failure{"there is no desktop to open " + file.string()};
  const std::string handler(Trim(OutputOf({"xdg-mime", "query", "default", type})));
  // xdg-mime may name an entry that is no longer installed, so the entry's file is looked for too.
  if (handler.empty() || !DesktopEntryExists(handler)) return Failure{"no handler for " + type};
  if (auto started = StartDetached({"xdg-open", file}); !started) return started.failure();
  return {};
}

}  // namespace platform::system
