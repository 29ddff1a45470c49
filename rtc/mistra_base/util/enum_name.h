#pragma once

#include <initializer_list>
#include <string>

namespace mistra {

// The name of a value of an enumeration that counts from 0.
template <typename Enum>
std::string EnumName(Enum value, std::initializer_list<const char*> names, const char* otherwise = "") {
  const auto index = static_cast<size_t>(value);
  return index < names.size() ? names.begin()[index] : otherwise;
}

}  // namespace mistra
