#pragma once

namespace platform::system {

enum class Permission { kCamera, kMicrophone, kScreenCapture };

// The desktop has no prompt for these, so each is granted unless the setting `denied_permissions` lists it: "camera",
// "microphone" or "screen".
bool IsPermissionGranted(Permission permission);

}  // namespace platform::system
