#pragma once

#include "platform/base/json.h"

namespace mistra {

// Like platform::JsonGet, but 7200.0 is no integer.
template <class T>
std::optional<T> JsonInteger(const Json::Value& object, std::string_view key) {
  const Json::Value& value = platform::JsonMember(object, key);
  return value.type() == Json::realValue ? std::nullopt : platform::JsonAs<T>(value);
}

}  // namespace mistra
