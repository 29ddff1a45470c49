#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Local time as text. Times are milliseconds since 1970.
namespace mistra {

std::tm LocalTime(int64_t unix_ms);

// "2024-03-15T14:07:09.123+0800". The report service expects that suffix whatever the zone is.
std::string GetFormattedTime(int64_t unix_ms);
// "0315/140709.123"
std::string StringifyTime(int64_t unix_ms);

// Whole seconds in patterns made of yyyy, yy, MM, dd, HH, mm, ss, other characters and 'quoted text'.
class TimeFormat {
 public:
  static std::string Format(int64_t unix_ms, std::string_view pattern);
  // 0 when the text does not fit the pattern.
  static int64_t FromString(const std::string& text, std::string_view pattern);
};

}  // namespace mistra
