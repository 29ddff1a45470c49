#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace platform {

enum class FileAccess { kDefault, kOwnerOnly };

Result<std::string> ReadFile(const std::filesystem::path& path);

// Creates the folders above `path`. Whatever happens meanwhile, the file holds its old or its new contents, and the
// new ones are on the disk when this returns.
Status WriteFileAtomically(const std::filesystem::path& path, ByteView contents,
                           FileAccess access = FileAccess::kDefault);
Status AppendToFile(const std::filesystem::path& path, ByteView contents);
Status CreateFolders(const std::filesystem::path& folder);

// The birth time where the file system keeps one, else the modification time.
std::optional<std::chrono::system_clock::time_point> FileCreationTime(const std::filesystem::path& path);
std::optional<std::chrono::system_clock::time_point> FileModificationTime(const std::filesystem::path& path);

// Whether `path`, with ".." and links resolved, lies strictly below `folder`. Neither has to exist.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

// Makes one harmless path component of any text: separators, quotes, control bytes, "%" and the dots of "." and ".."
// become %XX. Different texts give different names.
std::string EscapeFileName(std::string_view text);

}  // namespace platform
