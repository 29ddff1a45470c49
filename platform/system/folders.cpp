/*
 * Finds the user's folders and the program's own from the environment, small system files and
 * /proc. The fallbacks build on each other: HomeFolder moves the config, data and cache defaults,
 * and ConfigFolder decides which user-dirs.dirs UserFolder reads. Nothing is cached, so a changed
 * variable takes effect at the next call.
 */
#include "platform/system/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/base/file.h"
#include "platform/base/text.h"

namespace platform::system {
namespace {

using std::filesystem::path;

// The XDG rules say to pass over a variable that holds no absolute path.
std::optional<path> FromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || value[0] != '/') return std::nullopt;
  return value;
}

// The lines of user-dirs.dirs read VARIABLE="$HOME/name" or VARIABLE="/absolute/name".
path UserFolder(const std::string& variable, const char* usual_name) {
  if (auto folder = FromEnvironment(variable.c_str())) return *folder;
  constexpr std::string_view kHome = "$HOME/";
  const std::string prefix = variable + "=\"";
  const std::string lines = ReadFile(ConfigFolder() / "user-dirs.dirs").value_or("");
  for (std::string_view line : Split(lines, '\n')) {
    line = Trim(line);
    if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
    // For XDG_DESKTOP_DIR="$HOME/Desk" the prefix takes 17 of 28 characters, which leaves 10 for
    // the value. A line that ends at its opening quote makes the length wrap round to npos; the
    // value is then empty and the line is passed over.
    const std::string_view value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // kHome includes the slash because an absolute right side would replace the home folder.
    if (value.starts_with(kHome)) return HomeFolder() / value.substr(kHome.size());
    if (value.starts_with('/')) return value;
  }
  return HomeFolder() / usual_name;
}

}  // namespace

path HomeFolder() {
  if (auto home = FromEnvironment("HOME")) return *home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  // On failure found stays null. On success pw_dir points into buffer, so it is copied into a path
  // before the return.
  getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found);
  return found ? path(found->pw_dir) : TempFolder();
}

path ConfigFolder() { return FromEnvironment("XDG_CONFIG_HOME").value_or(HomeFolder() / ".config"); }
path DataFolder() { return FromEnvironment("XDG_DATA_HOME").value_or(HomeFolder() / ".local/share"); }
path CacheFolder() { return FromEnvironment("XDG_CACHE_HOME").value_or(HomeFolder() / ".cache"); }
path RuntimeFolder() { return FromEnvironment("XDG_RUNTIME_DIR").value_or(CacheFolder()); }
path TempFolder() { return FromEnvironment("TMPDIR").value_or("/tmp"); }

path DocumentsFolder() { return UserFolder("XDG_DOCUMENTS_DIR", "Documents"); }
path DesktopFolder() { return UserFolder("XDG_DESKTOP_DIR", "Desktop"); }
path DownloadsFolder() { return UserFolder("XDG_DOWNLOAD_DIR", "Downloads"); }
path PicturesFolder() { return UserFolder("XDG_PICTURES_DIR", "Pictures"); }

path ExecutablePath() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

// Goes up twice: /opt/app/bin/tool gives /opt/app.
path BundleFolder() { return ExecutablePath().parent_path().parent_path(); }

}  // namespace platform::system
