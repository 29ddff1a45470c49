#include "platform/base/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/descriptor.h"
#include "platform/base/encoding.h"
#include "platform/base/random.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

constexpr mode_t kDefaultMode = 0666;
constexpr mode_t kOwnerOnlyMode = 0600;

UniqueFd Open(const fs::path& path, int flags, mode_t mode = kDefaultMode) {
  return UniqueFd(RetryOnInterrupt([&] { return open(path.c_str(), flags | O_CLOEXEC, mode); }));
}

bool Sync(const UniqueFd& fd) {
  return RetryOnInterrupt([&] { return fsync(fd.get()); }) == 0;
}

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : "."; }

std::optional<system_clock::time_point> FileTime(const fs::path& path, bool prefer_birth) {
  struct statx status {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0) return std::nullopt;
  const statx_timestamp time = prefer_birth && (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime;
  return system_clock::time_point(std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec));
}

std::optional<fs::path> Resolved(const fs::path& path) {
  std::error_code error;
  // Twice, because ".." after a missing folder can lead back to a link that the first pass did not follow.
  fs::path resolved = fs::absolute(path, error);
  for (int pass = 0; pass < 2 && !error; ++pass) resolved = fs::weakly_canonical(resolved, error);
  if (error) return std::nullopt;
  return resolved;
}

}  // namespace

Result<std::string> ReadFile(const fs::path& path) {
  const UniqueFd file = Open(path, O_RDONLY);
  if (!file) return ErrnoFailure("cannot open " + path.string());
  std::string contents;
  for (char chunk[16384];;) {
    const ssize_t count = RetryOnInterrupt([&] { return read(file.get(), chunk, sizeof chunk); });
    if (count < 0) return ErrnoFailure("cannot read " + path.string());
    if (count == 0) return contents;
    contents.append(chunk, count);
  }
}

Status WriteFileAtomically(const fs::path& path, ByteView contents, FileAccess access) {
  const fs::path folder = FolderOf(path);
  if (Status created = CreateFolders(folder); !created) return created;

  const fs::path draft = folder / ("." + HexEncode(RandomBytes(8)) + ".draft");
  const UniqueFd file =
      Open(draft, O_WRONLY | O_CREAT | O_EXCL, access == FileAccess::kOwnerOnly ? kOwnerOnlyMode : kDefaultMode);
  if (!file || !WriteAll(file.get(), contents) || !Sync(file) || rename(draft.c_str(), path.c_str()) != 0) {
    Failure failure = ErrnoFailure("cannot write " + path.string());
    unlink(draft.c_str());
    return failure;
  }
  Sync(Open(folder, O_RDONLY | O_DIRECTORY));
  return {};
}

Status AppendToFile(const fs::path& path, ByteView contents) {
  if (Status created = CreateFolders(FolderOf(path)); !created) return created;
  const UniqueFd file = Open(path, O_WRONLY | O_CREAT | O_APPEND);
  if (!file || !WriteAll(file.get(), contents)) return ErrnoFailure("cannot write " + path.string());
  return {};
}

Status CreateFolders(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return Failure{"cannot create " + folder.string() + ": " + error.message()};
  return {};
}

std::optional<system_clock::time_point> FileCreationTime(const fs::path& path) { return FileTime(path, true); }
std::optional<system_clock::time_point> FileModificationTime(const fs::path& path) { return FileTime(path, false); }

bool IsInsideFolder(const fs::path& path, const fs::path& folder) {
  const auto inner = Resolved(path);
  const auto outer = Resolved(folder);
  if (!inner || !outer) return false;
  const fs::path relative = inner->lexically_relative(*outer);
  return !relative.empty() && *relative.begin() != "." && *relative.begin() != "..";
}

std::string EscapeFileName(std::string_view text) {
  if (text == "." || text == "..") return PercentEncode(text, "");
  constexpr std::string_view kUnsafe = "/\\\"'%\x7F";
  std::string name;
  for (const char& c : text) {
    const bool unsafe = static_cast<uint8_t>(c) < ' ' || kUnsafe.find(c) != kUnsafe.npos;
    name += unsafe ? PercentEncode({&c, 1}, "") : std::string(1, c);
  }
  return name;
}

}  // namespace platform
