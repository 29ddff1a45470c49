/*
 * Builds each log line as one string and hands it to stderr and to the installed sink. The
 * settings are atomics, so they can change while other threads log. ShouldLog is the filter, and
 * WriteLogLine does not apply it again.
 */
#include "rtc/mistra_base/log/log.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "platform/task/clock.h"
#include "rtc/mistra_base/log/log_output.h"
#include "rtc/mistra_base/util/time_format.h"

namespace mistra {
namespace {

std::atomic<log_output::Sink> sink = nullptr;
std::atomic<LogSeverity> min_severity = LogSeverity::kInfo;
std::atomic<bool> console_enabled = true;

std::string SeverityMark(LogSeverity severity) {
  // Verbose levels are negative: -1 is "V1" and -3 is "V3". The others index the letters, so
  // kError, 2, gives "E".
  if (severity < LogSeverity::kInfo) return Format("V{}", -static_cast<int>(severity));
  if (severity > LogSeverity::kFatal) return "UNKNOWN";
  return {"IWEF"[static_cast<int>(severity)]};
}

std::string TimeStamp() {
  const int64_t ms = platform::task::WallNowMs();
  const std::tm t = LocalTime(ms);
  return Format("{:02}-{:02}/{:02}:{:02}:{:02}.{:03}+{:.1f}", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                ms % 1000, t.tm_gmtoff / 3600.0);
}

std::string StackTrace() {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // One free releases all the names, since backtrace_symbols puts them in a single block. It
  // returns null on failure, and the trace is then empty.
  const std::unique_ptr<char*[], decltype(&std::free)> names(backtrace_symbols(frames, count), &std::free);
  std::string trace;
  for (int i = 0; names && i < count; ++i) trace += Format("\n#{} {}", i, names[i]);
  return trace;
}

}  // namespace

bool ShouldLog(LogSeverity severity) { return severity >= min_severity.load(std::memory_order_relaxed); }

void WriteLogLine(LogSeverity severity, std::string_view file, int line, std::string_view message) {
  const bool fatal = severity == LogSeverity::kFatal;
  const std::string text =
      Format("[{}][{}][{},{}][{}:{}]{}{}\n", SeverityMark(severity), TimeStamp(), getpid(), gettid(),
             file.substr(file.find_last_of("/\\") + 1), line, message, fatal ? StackTrace() : "");
  if (console_enabled) std::fwrite(text.data(), 1, text.size(), stderr);
  // Loaded once, because another thread may clear the sink between a test and a call.
  if (const log_output::Sink receiver = sink) receiver(text, severity);
  // Comes last, so that a fatal line is handed to both outputs first.
  if (fatal) std::abort();
}

void log_output::SetSink(Sink new_sink) { sink = new_sink; }
void log_output::SetMinSeverity(LogSeverity severity) { min_severity = severity; }
void log_output::SetConsoleEnabled(bool enabled) { console_enabled = enabled; }

}  // namespace mistra
