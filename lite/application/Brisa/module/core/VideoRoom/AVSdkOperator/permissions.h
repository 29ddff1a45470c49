#pragma once

#include <QString>

// Whether the system lets the client use the camera, the microphone or the screen, and a guide to the settings when
// it does not. Main thread.
class CSystemPermissionsAuther {
 public:
  enum PermissionType : int { kScreenRecording = 0, kMicrophone = 1, kCamera = 2 };

  // True for a type outside the three.
  bool IsHavePermissions(PermissionType type) const;
  // Tells the user how to grant the permission. The operation that asked is dropped: the user starts it again.
  void RequestPermissions(PermissionType type);
};
