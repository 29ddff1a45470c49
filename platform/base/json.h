#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

// jsoncpp throws when a value is of another kind than expected. Nothing here does.
namespace platform {

Result<Json::Value> ParseJson(std::string_view text);
// Fails also when the text holds something other than an object.
Result<Json::Value> ParseJsonObject(std::string_view text);

// UTF-8 stays as it is; members are sorted by name. The first writes one line without spaces.
std::string WriteJson(const Json::Value& value);
std::string WriteJsonIndented(const Json::Value& value);

// The null value when `object` is no object or has no such member.
const Json::Value& JsonMember(const Json::Value& object, std::string_view key);

// Empty when the value is of another kind or does not fit. T is bool, int, unsigned, int64_t, uint64_t, double,
// std::string or std::vector<std::string>.
template <typename T>
std::optional<T> JsonAs(const Json::Value& value);

template <typename T>
std::optional<T> JsonGet(const Json::Value& object, std::string_view key) {
  return JsonAs<T>(JsonMember(object, key));
}

inline std::string JsonString(const Json::Value& object, std::string_view key, std::string_view fallback = {}) {
  return JsonGet<std::string>(object, key).value_or(std::string(fallback));
}
inline int JsonInt(const Json::Value& object, std::string_view key, int fallback = 0) {
  return JsonGet<int>(object, key).value_or(fallback);
}
inline int64_t JsonInt64(const Json::Value& object, std::string_view key, int64_t fallback = 0) {
  return JsonGet<int64_t>(object, key).value_or(fallback);
}
inline double JsonDouble(const Json::Value& object, std::string_view key, double fallback = 0) {
  return JsonGet<double>(object, key).value_or(fallback);
}
inline bool JsonBool(const Json::Value& object, std::string_view key, bool fallback = false) {
  return JsonGet<bool>(object, key).value_or(fallback);
}

}  // namespace platform
