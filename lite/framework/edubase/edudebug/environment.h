#pragma once

#include <QString>

namespace BaseLib::Debug {

// The file whose existence switches developer features on.
QString DeveloperMarkerPath();
bool IsDebugKeyExist_WithIO();
// Keeps its first answer for the life of the process.
bool IsDebugKeyExist_WithCache();

// The client is always built as a release.
inline bool IsDebugVersion() { return false; }

// The user's application-data folder, $XDG_DATA_HOME. Computed once.
QString GetWindowsAppDataDir();
// The folder of the log files, ending in "/". Computed once; the log writer creates it.
QString GetLogFilePath();

}  // namespace BaseLib::Debug
