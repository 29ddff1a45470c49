/*
 * Answers from the settings alone whether a permission is granted.
 */
#include "platform/system/permissions.h"

#include <algorithm>

#include "platform/system/settings.h"

namespace platform::system {

bool IsPermissionGranted(Permission permission) {
  // In the order of the enum, whose value is the index.
  constexpr std::string_view kNames[] = {"camera", "microphone", "screen"};
  return std::ranges::count(SettingStrings("denied_permissions"), kNames[static_cast<int>(permission)]) == 0;
}

}  // namespace platform::system
