#pragma once

#include <source_location>
#include <string_view>

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/log/online_logger.h"
#include "rtc/wavo/loggable.h"

namespace wavo {

// The file that a local log line names as its origin. Some readers of the log key on it, so a component may give a
// fixed name for all its lines, whichever of its files writes them.
struct LogSource {
  LogSource(std::source_location at = std::source_location::current()) : file(at.file_name()), line(at.line()) {}
  LogSource(std::string_view named_file, int named_line) : file(named_file), line(named_line) {}

  std::string_view file;
  int line;
};

// Writes to the local log, and to the service's if that wants the level.
inline void LogOnline(mistra::OnlineLogger& logger, const std::string& message,
                      mistra::LogMessageLevel level = mistra::LogMessageLevel::kInfo, LogSource source = {}) {
  if (mistra::ShouldLog(mistra::LogSeverity::kInfo))
    mistra::WriteLogLine(mistra::LogSeverity::kInfo, source.file, source.line, logger.ToString() + message);
  if (logger.GetEnabled() && level >= logger.GetLevel()) logger.Log(level, message, {});
}

}  // namespace wavo
