#pragma once

// Traces reach the application's error collector on the main thread, and the log with a tag that names their type.

#include <functional>

#include "lite/framework/edubase/edudebug/format.h"

// A set of bits.
enum ZUZ_LOG_TYPE : int {
  ZUZ_LOG_PROTO = 1,
  ZUZ_LOG_INFO = 4,
  ZUZ_LOG_WARNING = 8,
  ZUZ_LOG_ERROR = 16,
  ZUZ_LOG_REPORT = 32,  // Reaches the collector only.
  ZUZ_LOG_SDK = 64,
  ZUZ_LOG_VERBOSE = 128,
  ZUZ_LOG_WEB = 256,
  ZUZ_LOG_QT = 512,
};

constexpr ZUZ_LOG_TYPE operator|(ZUZ_LOG_TYPE a, ZUZ_LOG_TYPE b) { return ZUZ_LOG_TYPE(int{a} | int{b}); }

namespace BaseLib::Debug {

using ErrorCollector = std::function<void(ZUZ_LOG_TYPE, const QString&)>;

// Called once at start-up. Traces raised before are kept and delivered by this call.
void Init_RunInMainThread(ErrorCollector collector);

// Any thread.
void TraceToErrorCollectorRaw(ZUZ_LOG_TYPE type, const QString& text);
void TraceToErrorCollectorRaw(ZUZ_LOG_TYPE type, const char* text);
void TraceToErrorCollectorRaw(ZUZ_LOG_TYPE type, const wchar_t* text);

template <class... Values>
void TraceToErrorCollectorSafeFmt(ZUZ_LOG_TYPE type, FormatString<Values...> format, const Values&... values) {
  TraceToErrorCollectorRaw(type, detail::Format(format, detail::Formattable(values)...));
}

namespace detail {
// Installs another collector and returns the one it replaces. Main thread.
ErrorCollector ExchangeErrorCollector(ErrorCollector collector);
}  // namespace detail

}  // namespace BaseLib::Debug

#define ZUZ_TRACE(type, ...) ::BaseLib::Debug::TraceToErrorCollectorSafeFmt(type, __VA_ARGS__)
#define ZUZ_INFO(...) ZUZ_TRACE(ZUZ_LOG_INFO, __VA_ARGS__)
#define ZUZ_WARN(...) ZUZ_TRACE(ZUZ_LOG_WARNING, __VA_ARGS__)
#define ZUZ_ERROR(...) ZUZ_TRACE(ZUZ_LOG_ERROR, __VA_ARGS__)
#define ZUZ_VERBOSE(...) ZUZ_TRACE(ZUZ_LOG_VERBOSE, __VA_ARGS__)
