#pragma once

#include <atomic>
#include <cstdarg>

// Receives the level, "file|line|" and the message, on whichever thread logs.
using OrvaneLogSink = void (*)(unsigned level, const char* prefix, const char* message);

namespace orvane {
inline constexpr int kLogError = 2;
inline constexpr int kLogWarning = 3;
inline constexpr int kLogInfo = 4;  // Anything higher is dropped.
}  // namespace orvane

extern std::atomic<OrvaneLogSink> MISTRA_m_pLogMethodEx;

// Installs the process-wide sink; null removes it.
int MISTRA_ORVANE_SetLogTransportEx(OrvaneLogSink sink);

// The message is cut to 639 characters and gets a newline if it has none.
void MISTRA_adsp_log_write(const char* file, int line, int level, int reserved, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// These two are the library's debug outlets, which print nothing.
void MISTRA_adsp_log_write_varg(const char* file, int line, int level, int reserved, const char* format, va_list args);
void MISTRA_adsp_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What follows the last slash or backslash; null for null.
const char* MISTRA_get_file_name(const char* path);

// Logs at the information level under a module's tag.
#define ORVANE_LOG(tag, ...) MISTRA_adsp_log_write(tag, __LINE__, ::orvane::kLogInfo, 0, __VA_ARGS__)
