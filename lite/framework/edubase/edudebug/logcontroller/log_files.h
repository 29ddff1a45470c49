#pragma once

#include <QFile>
#include <QStringList>
#include <cstdint>
#include <span>

// The absolute paths of this application's log files, newest first.
QStringList GetHistoryLogFiles();

// Deletes the files older than 14 days, and those that lie beyond 500 MiB counted from the newest.
void DeleteTooOldAndTooLargeLogFiles();

namespace BaseLib::Debug {

// The log file being written: opened by the first record, and again after each rotation or failure.
class RotatingLogFile {
 public:
  explicit RotatingLogFile(uint32_t records_per_file = 2'000'000) : records_per_file_(records_per_file) {}

  // False if the record was dropped because no file could be opened.
  bool Append(std::span<const char> record);

 private:
  bool Open();

  const uint32_t records_per_file_;
  uint64_t records_written_ = 0;
  QFile file_;
};

}  // namespace BaseLib::Debug
