#pragma once

#include <filesystem>

#include "platform/base/result.h"

namespace platform::system {

// Hands the file to the desktop's handler for its type, through xdg-open; the file itself is never run. Fails when
// the file is missing, when no handler is registered for its type, or when xdg-open cannot be started.
Status OpenWithDesktopHandler(const std::filesystem::path& file);

}  // namespace platform::system
