#pragma once

#include <string_view>

#include "rtc/mistra_base/aliases.h"

namespace mistra {

// The names and the housekeeping of the log files.

inline constexpr std::string_view kLogFileSuffix = ".clog";

bool IsLogFileFull(const fs::path& file);
// Today's newest file of that kind, or the next one if that is full.
fs::path ChooseLogFile(const fs::path& directory, bool compressed);

// Those not modified for ten days.
void DeleteObsoleteLogFiles(const fs::path& directory);
// When all together have reached their limit, frees a third of it, oldest first.
void TrimLogDirectory(const fs::path& directory, const fs::path& spared_file);

}  // namespace mistra
