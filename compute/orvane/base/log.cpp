/*
 * Formats a log line on the calling thread's stack and hands it to one process-wide sink. Without
 * a sink, or with a level outside 0 to kLogInfo, nothing is formatted.
 */
#include "compute/orvane/base/log.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {
constexpr size_t kLineSize = 640;
}

std::atomic<OrvaneLogSink> MISTRA_m_pLogMethodEx{nullptr};

int MISTRA_ORVANE_SetLogTransportEx(OrvaneLogSink sink) {
  MISTRA_m_pLogMethodEx = sink;
  return 0;
}

void MISTRA_adsp_log_write(const char* file, int line, int level, int, const char* format, ...) {
  // One read serves both the check and the call, so a sink removed meanwhile is not called as
  // null. It may still be called shortly after its removal.
  const OrvaneLogSink sink = MISTRA_m_pLogMethodEx;
  if (!sink || level < 0 || level > orvane::kLogInfo || !file || !format) return;

  char prefix[kLineSize];
  std::snprintf(prefix, sizeof prefix, "%s|%d|", MISTRA_get_file_name(file), line);

  char message[kLineSize] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // A full message loses its last character to the newline. In a shorter one the zero-filled array
  // still ends the string after it.
  if (!std::strchr(message, '\n')) message[strnlen(message, kLineSize - 2)] = '\n';

  sink(static_cast<unsigned>(level), prefix, message);
}

void MISTRA_adsp_log_write_varg(const char*, int, int, int, const char*, va_list) {}

void MISTRA_adsp_printf(const char*, ...) { std::fflush(stdout); }

const char* MISTRA_get_file_name(const char* path) {
  if (!path) return nullptr;
  const size_t separator = std::string_view(path).find_last_of("/\\");
  return separator == std::string_view::npos ? path : path + separator + 1;
}
