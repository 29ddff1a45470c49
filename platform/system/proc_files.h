#pragma once

#include <unistd.h>

#include <chrono>

#include "platform/base/file.h"
#include "platform/base/text.h"

// Reading the kernel's text files; private to this library.
namespace platform::system {

inline std::string ReadText(const std::filesystem::path& file) { return ReadFile(file).value_or(""); }

// The rest of the first line that reads "<key><separator>…".
inline std::string ValueOf(std::string_view text, std::string_view key, char separator) {
  for (const std::string_view line : Split(text, '\n')) {
    const size_t at = line.find(separator);
    if (at != line.npos && Trim(line.substr(0, at)) == key) return std::string(Trim(line.substr(at + 1)));
  }
  return {};
}

inline std::chrono::microseconds TicksToTime(std::string_view ticks) {
  return std::chrono::microseconds(ParseNumber<int64_t>(ticks).value_or(0) * (1'000'000 / sysconf(_SC_CLK_TCK)));
}

}  // namespace platform::system
