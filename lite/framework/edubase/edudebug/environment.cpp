#include "lite/framework/edubase/edudebug/environment.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/edudebug/format.h"

namespace BaseLib::Debug {

QString DeveloperMarkerPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Quillon/quenfold.key";
}

bool IsDebugKeyExist_WithIO() { return QFileInfo::exists(DeveloperMarkerPath()); }

bool IsDebugKeyExist_WithCache() {
  static const bool s_IsDeveloperComputer = IsDebugKeyExist_WithIO();
  return s_IsDeveloperComputer;
}

// The log thread may ask for both folders while statics are being destroyed, so they are never freed.
QString GetWindowsAppDataDir() {
  static const auto& folder = *new QString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  return folder;
}

QString GetLogFilePath() {
  static const auto& folder =
      *new QString(zuzSprintfSafeFmt("{}/Quillon/logs/{}/", GetWindowsAppDataDir(), Core::GetAppShortName()));
  return folder;
}

}  // namespace BaseLib::Debug
