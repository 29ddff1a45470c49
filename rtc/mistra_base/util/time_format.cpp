/*
 * Turns millisecond times into local text and back by translating letter patterns into the
 * conversions that strftime and strptime share. The two fixed formats append the milliseconds
 * themselves, since patterns go no finer than seconds.
 */
#include "rtc/mistra_base/util/time_format.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

constexpr int kMsPerSecond = 1000;

std::string ToStrftimePattern(std::string_view pattern) {
  struct Field {
    std::string_view letters;
    const char* conversion;
  };
  // The first match wins, so yyyy must stand before yy; the other way round, 2024 would come out
  // as 2424.
  static constexpr Field kFields[] = {{"yyyy", "%Y"}, {"yy", "%y"}, {"MM", "%m"}, {"dd", "%d"},
                                      {"HH", "%H"},   {"mm", "%M"}, {"ss", "%S"}};
  std::string result;
  bool quoted = false;
  while (!pattern.empty()) {
    const Field* field = std::ranges::find_if(kFields, [&](const Field& f) { return pattern.starts_with(f.letters); });
    if (!quoted && field != std::end(kFields)) {
      result += field->conversion;
      pattern.remove_prefix(field->letters.size());
      continue;
    }
    if (pattern[0] == '\'') {
      quoted = !quoted;
    } else {
      // A percent sign is doubled so that strftime does not read it as the start of a conversion.
      result.append(pattern[0] == '%' ? 2 : 1, pattern[0]);
    }
    pattern.remove_prefix(1);
  }
  return result;
}

}  // namespace

std::tm LocalTime(int64_t unix_ms) {
  const std::time_t seconds = unix_ms / kMsPerSecond;
  std::tm fields{};
  localtime_r(&seconds, &fields);
  return fields;
}

std::string GetFormattedTime(int64_t unix_ms) {
  return Format("{}.{:03}+0800", TimeFormat::Format(unix_ms, "yyyy-MM-dd'T'HH:mm:ss"), unix_ms % kMsPerSecond);
}

std::string StringifyTime(int64_t unix_ms) {
  return Format("{}.{:03}", TimeFormat::Format(unix_ms, "MMdd/HHmmss"), unix_ms % kMsPerSecond);
}

std::string TimeFormat::Format(int64_t unix_ms, std::string_view pattern) {
  constexpr size_t kRoomForLongYears = 32;
  const std::tm fields = LocalTime(unix_ms);
  std::string text(pattern.size() + kRoomForLongYears, '\0');
  // strftime returns the length without the terminator, so the spare room is cut off here.
  text.resize(std::strftime(text.data(), text.size(), ToStrftimePattern(pattern).c_str(), &fields));
  return text;
}

int64_t TimeFormat::FromString(const std::string& text, std::string_view pattern) {
  // Fields that the pattern lacks keep these values, midnight on 1 January 1970; the negative
  // tm_isdst leaves it to mktime whether summer time applies.
  std::tm fields{.tm_mday = 1, .tm_year = 70, .tm_isdst = -1};
  const char* rest = strptime(text.c_str(), ToStrftimePattern(pattern).c_str(), &fields);
  return rest && *rest == '\0' ? int64_t{std::mktime(&fields)} * kMsPerSecond : 0;
}

}  // namespace mistra
