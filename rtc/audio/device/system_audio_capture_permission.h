#pragma once

#include "platform/system/permissions.h"

namespace mistra::audio {

// The desktop has no prompt, so the answer is always known at once.
inline bool CheckAudioCapturePermission() {
  return platform::system::IsPermissionGranted(platform::system::Permission::kMicrophone);
}

}  // namespace mistra::audio
