#pragma once

#include <fmt/core.h>

#include <QByteArray>
#include <QString>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace BaseLib::Debug {

// Does nothing: literal formats are checked while compiling.
inline void AssertSafeFmtFormatStringValidInDebug(std::string_view /*format*/) {}

namespace detail {

// Reduces a value to a type that the formatter's small core header knows, which keeps call sites cheap to compile.
template <class T>
auto Formattable(const T& value) {
  if constexpr (std::is_same_v<T, QString>) {
    return value.toStdString();
  } else if constexpr (std::is_same_v<T, QByteArray> || std::is_same_v<T, std::string>) {
    return std::string_view(value.data(), value.size());
  } else if constexpr (std::is_convertible_v<const T&, const char*>) {
    const char* text = value;
    return std::string_view(text ? text : "");
  } else if constexpr (std::is_enum_v<T>) {
    return +static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_pointer_v<T>) {
    return static_cast<const void*>(value);
  } else {
    return value;
  }
}

QString FormatPacked(fmt::string_view format, fmt::format_args values);

template <class... Values>
QString Format(fmt::string_view format, const Values&... values) {
  return FormatPacked(format, fmt::make_format_args(values...));
}

}  // namespace detail

// A "{}" format that is checked against its values while compiling. fmt::runtime(text) puts the check off.
template <class... Values>
using FormatString = fmt::format_string<decltype(detail::Formattable(std::declval<const Values&>()))...>;

}  // namespace BaseLib::Debug

// Fills a "{}" format. Takes numbers, enumerations, pointers, QString, QByteArray and UTF-8 strings.
// The result ends at the first zero byte.
template <class... Values>
QString zuzSprintfSafeFmt(BaseLib::Debug::FormatString<Values...> format, const Values&... values) {
  return BaseLib::Debug::detail::Format(format, BaseLib::Debug::detail::Formattable(values)...);
}

// For a format known only at run time, such as a translated one. A malformed one throws fmt::format_error.
template <std::same_as<QString> Text, class... Values>
QString zuzSprintfSafeFmt(const Text& format, const Values&... values) {
  return BaseLib::Debug::detail::Format(format.toStdString(), BaseLib::Debug::detail::Formattable(values)...);
}
