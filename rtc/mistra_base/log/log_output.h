#pragma once

#include <string>

#include "rtc/mistra_base/log/log.h"

// Where finished lines go. LogSetting is the one user; everybody else goes through that.
namespace mistra::log_output {

// Runs on the thread that logs. The line ends with a line feed.
using Sink = void (*)(const std::string& line, LogSeverity severity);

void SetSink(Sink sink);
void SetMinSeverity(LogSeverity severity);
// The console is standard error.
void SetConsoleEnabled(bool enabled);

}  // namespace mistra::log_output
