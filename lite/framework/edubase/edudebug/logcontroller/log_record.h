#pragma once

// The binary form of a log file: records one after another, without a file header.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace BaseLib::Debug {

// Unit i of a tag or text, the terminator included, is stored XORed with entry i mod 64.
inline constexpr std::array<uint16_t, 64> chLogKeys = [] {
  std::array<uint16_t, 64> keys{};
  uint32_t state = 0x51ED270B;
  for (uint16_t& key : keys) {
    state = state * 1664525 + 1013904223;
    key = static_cast<uint16_t>(state >> 16);
  }
  return keys;
}();

struct LogRecord {
  QString file;
  int line = 0;
  QString function;
  int level = 0;
  QString tag;
  QString text;
  uint64_t time_ms = 0;  // Since the epoch.
  uint32_t thread = 0;
};

// Holds the largest record.
using LOGBUFFER = std::array<char, 64 * 1024>;

// Lays a record out in `buffer`. Over-long fields are reported and cut.
std::span<const char> EncodeLogRecord(const LogRecord& record, LOGBUFFER& buffer);

// Takes the first record off `data`. Nothing if its magic, length or offsets do not fit.
std::optional<LogRecord> TakeLogRecord(std::span<const char>& data);

}  // namespace BaseLib::Debug

uint32_t GetSessionCookie();
inline uint32_t GetStartupTime() { return 0; }
