#pragma once

namespace BaseLib::PlatformUtil {

enum class AuthType { kCamera = 1, kMicrophone = 2, kScreenRecording = 3, kAccessibility = 4 };

// Whether the device or the display may be opened. False for accessibility, which IsProcessTrusted answers.
bool HasSysAccess(AuthType type);
// Whether this process may watch and move other programs' windows, and see the keys and clicks made in them.
bool IsProcessTrusted();

// The desktop has no privacy settings: nothing opens, and the reset tells the user that it failed.
void OpenSysAuthWindow(AuthType type);
void ResetAllSelfPrviateAuth(bool liteEdition);

}  // namespace BaseLib::PlatformUtil
