#pragma once

#include <cstdarg>
#include <cstdint>
#include <mutex>

// The one road of every message of the library: a line of time, thread, tag, source position and message, handed to
// the callback the host installed, or printed when it installed none. Levels: 0 debug, 1 info, 2 warning, 3 error.
extern "C" {
// The full callback receives the finished line as text; the argument list is the caller's and is already spent on the
// line, so a callback must never read the line as a format.
typedef void (*VqnLogFunc)(int32_t level, const char* module, const char* line, va_list args);
typedef void (*VqnLogFuncSimple)(int32_t level, const char* line);
typedef void (*VqnLogFuncV2)(int32_t level, const char* time, const char* thread, const char* line);
// The speech engine's log transport.
typedef void (*VqnLogTransport)(int32_t level, const char* prefix, const char* message);

int MISTRA_VqnSetLogFunc(VqnLogFunc func);
int MISTRA_VqnSetLogFuncSimple(VqnLogFuncSimple func);
int MISTRA_VqnSetLogFuncV2(VqnLogFuncV2 func);
VqnLogFunc MISTRA_VqnGetLogFunc();
VqnLogFuncSimple MISTRA_VqnGetLogFuncSimple();
int MISTRA_ORVANE_SetLogTransportEx(VqnLogTransport transport);
void MISTRA_vqn_log_write(const char* file, int32_t line, int32_t level, int32_t unused, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
}

namespace vqn {

enum VqnLogLevel : int32_t { kLogDebug = 0, kLogInfo = 1, kLogWarning = 2, kLogError = 3 };

std::mutex& g_log_mutex();

// A line whose message is finished text, never read as a format.
void VqnLogText(const char* tag, int32_t level, const char* file, int32_t line, const char* text);

void VqnLogImpl(const char* tag, const char* format, int32_t level, const char* file, const char* function,
                int32_t line, ...) __attribute__((format(printf, 2, 7)));

}  // namespace vqn

#define VQN_LOG_TEXT(level, tag, text) ::vqn::VqnLogText(tag, level, __FILE__, __LINE__, text)
#define VQN_LOGD(tag, format, ...) ::vqn::VqnLogImpl(tag, format, 0, __FILE__, "", __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define VQN_LOGI(tag, format, ...) ::vqn::VqnLogImpl(tag, format, 1, __FILE__, "", __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define VQN_LOGW(tag, format, ...) ::vqn::VqnLogImpl(tag, format, 2, __FILE__, "", __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define VQN_LOGE(tag, format, ...) ::vqn::VqnLogImpl(tag, format, 3, __FILE__, "", __LINE__ __VA_OPT__(, ) __VA_ARGS__)
