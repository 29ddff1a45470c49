#include "lite/application/Brisa/util/misc/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"

namespace Zuz::Misc {

bool IsFileExist(const QString& path) { return QFileInfo::exists(path); }

qint64 GetFileSize(const QString& path) { return QFileInfo(path).size(); }

QString GetFileMd5(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Md5);
  return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QString();
}

bool ModifyFileNameIfExistSameNameFile(QString& filePath) {
  constexpr int MAX_TRY_COUNT = 499;
  ZUZ_REQUIRE(!filePath.isEmpty(), false);
  const QString folder = Util::FS::GetParentDir(filePath);
  const QString original = Util::FS::GetFileName(filePath);

  QString name = original;
  int tryCount = 0;
  while (tryCount < MAX_TRY_COUNT && IsFileExist(folder + name)) {
    name = zuzSprintfSafeFmt("{}({}).{}", Util::FS::GetFilePrefix(original), ++tryCount,
                             Util::FS::GetFileSuffix(original));
  }
  filePath = folder + name;
  if (tryCount > 0) ZUZ_LOG("ModifyFileNameIfExistSameNameFile", "{} 重命名为 {}", original, name);
  return ZUZ_CHECK(tryCount < MAX_TRY_COUNT);
}

void DeleteDirAllFilesPathEndWithSlash(const QString& folder) {
  // The toolkit would take an empty path for the working directory.
  ZUZ_REQUIRE(!folder.isEmpty());
  QDir(folder).removeRecursively();
}

QString GetWindowsAppDataDir() { return BaseLib::Debug::GetWindowsAppDataDir(); }

QString GetWindowsTempDir() { return QStandardPaths::writableLocation(QStandardPaths::TempLocation); }

}  // namespace Zuz::Misc
