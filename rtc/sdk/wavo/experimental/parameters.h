#pragma once

// Reading the members of "params". A member of another kind counts as missing.

#include <algorithm>

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/strict_json.h"

namespace mistra::wavo::parameters {

inline std::optional<int> Integer(const Json::Value& params, std::string_view key) {
  return JsonInteger<int>(params, key);
}

inline std::optional<int> IntegerIn(const Json::Value& params, std::string_view key, int lowest, int highest) {
  const auto value = Integer(params, key);
  return value && *value >= lowest && *value <= highest ? value : std::nullopt;
}

inline std::optional<uint64_t> Unsigned64(const Json::Value& params, std::string_view key) {
  return JsonInteger<uint64_t>(params, key);
}

inline std::optional<std::string> Text(const Json::Value& params, std::string_view key) {
  return platform::JsonGet<std::string>(params, key);
}

// "enable", as a boolean or an integer.
inline std::optional<bool> IsEnable(const Json::Value& params) {
  if (const auto number = Integer(params, "enable")) return *number != 0;
  return platform::JsonGet<bool>(params, "enable");
}

inline void Refuse(std::string_view line) { MISTRA_LOG(kError, "{}", line); }

inline void RefuseLacking(std::string_view api, std::string_view what) {
  MISTRA_LOG(kError, "{}[lack parameter or illegal type]: {}", api, what);
}

// An integer that must be one of a few; `label` is what the log calls it.
inline std::optional<int> Choice(const Json::Value& params, std::string_view key, std::initializer_list<int> choices,
                                 std::string_view handler, std::string_view label) {
  const auto value = Integer(params, key);
  if (!value) {
    MISTRA_LOG(kError, "{} : get {} failed.", handler, label);
  } else if (std::ranges::count(choices, *value) == 0) {
    MISTRA_LOG(kError, "{}[invalid param]: {}[{}]", handler, label, *value);
    return std::nullopt;
  }
  return value;
}

}  // namespace mistra::wavo::parameters
