#pragma once

#include <fmt/core.h>

#include <string>
#include <type_traits>

// MISTRA_LOG(kWarning, "Send to {} failed: {}", end_point, code);
//
// The format is fmt's and is checked at compile time; the arguments are not evaluated when the line is filtered out.
// Enums print as numbers, bools as 0 and 1, paths as they are, and anything with a ToString() as that.
#define MISTRA_LOG(severity, ...) MISTRA_LOG_AT(::mistra::LogSeverity::severity, __VA_ARGS__)

// The same, for a severity that is known only at run time.
#define MISTRA_LOG_AT(severity, ...)                                                                                   \
  (::mistra::ShouldLog(severity) ? ::mistra::WriteLogLine(severity, __FILE__, __LINE__, ::mistra::Format(__VA_ARGS__)) \
                                 : void())

// Ends the process when an invariant is broken. Never for outside input.
#define MISTRA_CHECK(condition) ((condition) ? void() : MISTRA_LOG(kFatal, "Check failed: {}", #condition))

namespace mistra {

enum class LogSeverity { kVerbose = -1, kInfo = 0, kWarning = 1, kError = 2, kFatal = 3 };

bool ShouldLog(LogSeverity severity);
// Any thread. A fatal line ends the process.
void WriteLogLine(LogSeverity severity, std::string_view file, int line, std::string_view message);

namespace detail {

template <class T>
decltype(auto) Printable(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return static_cast<int>(value);
  } else if constexpr (std::is_enum_v<T>) {
    return +static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else if constexpr (requires { value.native(); }) {
    return value.native();
  } else {
    return value;
  }
}

template <class... Args>
using FormatString = fmt::format_string<decltype(Printable(std::declval<const Args&>()))...>;

}  // namespace detail

// fmt::format with the conversions of MISTRA_LOG.
template <class... Args>
std::string Format(detail::FormatString<Args...> format, const Args&... args) {
  return fmt::vformat(format, fmt::make_format_args(detail::Printable(args)...));
}

}  // namespace mistra
