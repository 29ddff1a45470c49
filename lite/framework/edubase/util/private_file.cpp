#include "lite/framework/edubase/util/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace BaseLib::BaseUtil {

bool EnsurePrivateFile(const QString& path) {
  constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  const int file = TEMP_FAILURE_RETRY(open(QFile::encodeName(path), O_WRONLY | O_CREAT | O_CLOEXEC, kOwnerOnly));
  if (file < 0) return false;
  // Fails on file systems without modes, where the file is still of use.
  fchmod(file, kOwnerOnly);
  close(file);
  return true;
}

}  // namespace BaseLib::BaseUtil
