/*
 * Maps a download address to a file in the installer folder, named by the MD5 of the address, and
 * clears that folder.
 */
#include "lite/application/Brisa/module/upgradewnd/package_folder.h"

#include <QCryptographicHash>

#include "lite/application/Brisa/util/misc/files.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

constexpr int kLongestPath = 260;

}  // namespace

QString UpgradePackageFolder() { return BaseLib::Base::GetShareAppDataDir() + "instpack/"; }

QString FileNameFromUrl(const QString& url) {
  const QString folder = UpgradePackageFolder();
  const QString suffix = BaseLib::PlatformUtil::GetInstallerSuffix();
  QString name = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
  if (!Util::FS::IsFileNameValid(name)) name = "temp_install";
  const QString path = folder + name + '.' + suffix;
  // With a three-letter suffix the name takes 36 characters, so a folder of 224 still fits. Beyond
  // that, addresses share one name.
  return path.size() > kLongestPath ? folder + "eduinst." + suffix : path;
}

void CUIUpgradeWndController_DeleteDownloadPackageDir() {
  Zuz::Misc::DeleteDirAllFilesPathEndWithSlash(UpgradePackageFolder());
}
