/*
 * Builds the text of manager call logs: which kind of manager, a short tag for the instance, the
 * function and its arguments.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtc/mistra_base/log/log_message.h"

// MANAGER_API_LOG("dm_api", "[type:{}]", type) writes "dm_api(3f8): SetCurrentDevice [type:Camera]" in that function.
#define MANAGER_API_LOG(kind, ...) MISTRA_LOG(kInfo, "{}", MANAGER_API_LINE(kind, __VA_ARGS__))
// Needs this and __func__, so expand it directly in a member function; inside a lambda the logged
// name would be operator().
#define MANAGER_API_LINE(kind, ...) ::mistra::manager::ApiLine(kind, this, __func__, ::mistra::Format(__VA_ARGS__))

namespace mistra::manager {

inline std::string ApiLine(std::string_view kind, const void* manager, std::string_view operation,
                           std::string_view arguments) {
  // Keeps bits 3 to 15 of the address: 0x7f12a4c803f8 is logged as 3f8. Instances a multiple of 64
  // KiB apart share a tag.
  constexpr uintptr_t kTagMask = 0xFFF8;
  return Format("{}({:x}): {} {}", kind, reinterpret_cast<uintptr_t>(manager) & kTagMask, operation, arguments);
}

// With a null logger the tag is just "[API]".
inline std::string ApiTag(const std::shared_ptr<OnlineLogger>& logger) {
  return (logger ? logger->ToString() : "") + "[API]";
}

inline const char* FlagText(bool flag) { return flag ? "True" : "False"; }

}  // namespace mistra::manager
