/*
 * Converts between UTF-8 and wide strings, formats short texts and quotes text for JSON.
 */
#include "lite/application/WavoWarper/SdkDemo/text.h"

#include <QString>
#include <cstdarg>
#include <cstdio>

#include "platform/base/json.h"

std::wstring UTF82Wide(const std::string& text) { return QString::fromStdString(text).toStdWString(); }

std::string Wide2UTF8(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }

std::string format(const char* pattern, ...) {
  char text[256];
  va_list values;
  va_start(values, pattern);
  const int length = std::vsnprintf(text, sizeof text, pattern, values);
  va_end(values);
  // A text that was cut still has a positive length, so only a real error falls back to the
  // pattern.
  return length < 0 ? pattern : text;
}

std::string JsonQuoted(const std::string& text) { return platform::WriteJson(Json::Value(text)); }
