/*
 * Packs and extracts zip archives. The folder form of zip gathers entries through searchFile and
 * the list form takes plain files; both end in Pack, which creates the archive's parent folder and
 * logs errors. ExtractZipFile runs unZip on another thread and brings the result back to the main
 * thread. CZipMgr has no state, so a temporary object serves each call.
 */
#include "lite/application/Brisa/util/misc/zip_mgr.h"

#include <QDir>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/zip.h"

namespace {

bool Pack(const QString& archive, const std::vector<platform::ZipSource>& sources) {
  if (!QFileInfo(archive).dir().mkpath(".")) return false;
  const platform::Status status = platform::CreateZip(archive.toStdString(), sources);
  if (!status) ZUZ_ERROR("CZipMgr::zip {}", status.error());
  return status.ok();
}

}  // namespace

bool CZipMgr::unZip(const QString& archive, const QString& folder) {
  // The archive is checked first, so a missing one does not leave an empty target folder behind.
  if (!QFileInfo::exists(archive) || !QDir().mkpath(folder)) return false;
  const auto files = platform::ExtractZip(archive.toStdString(), folder.toStdString());
  if (!files) ZUZ_ERROR("CZipMgr::unZip {}", files.error());
  return files.ok();
}

bool CZipMgr::zip(const QString& source, const QString& archive, const std::set<QString>& excluded) {
  // For a single file the exclusion compares the path as given. An excluded file leads to a call
  // of Pack with no sources.
  if (QFileInfo(source).isFile()) return zip(excluded.contains(source) ? QStringList() : QStringList(source), archive);

  QStringList paths;
  if (!searchFile(source, paths)) return false;
  const QDir base(source);
  std::vector<platform::ZipSource> sources;
  // searchFile yields absolute paths, so excluded files must be given as absolute paths to match.
  // An archive inside the source folder is skipped, lest it be packed into itself.
  for (const QString& path : paths) {
    const QFileInfo entry(path);
    if (entry.isDir()) {
      // The trailing slash marks a folder entry and keeps empty folders: /a/b under the base /a
      // becomes "b/". Exclusions are not applied to folders.
      sources.push_back({path.toStdString(), base.relativeFilePath(path).toStdString() + '/'});
    } else if (!excluded.contains(path) && entry != QFileInfo(archive)) {
      sources.push_back({path.toStdString(), base.relativeFilePath(path).toStdString()});
    }
  }
  return Pack(archive, sources);
}

bool CZipMgr::zip(const QStringList& files, const QString& archive) {
  std::vector<platform::ZipSource> sources;
  for (const QString& path : files) {
    const QFileInfo file(path);
    if (file.isDir()) {
      // One folder in the list fails the whole call, before Pack has written anything.
      ZUZ_WARN("只处理文件列表压缩，不应该走到这里");
      ZUZ_FAULT();
      return false;
    }
    // Only the file name is kept: /a/x.txt is stored as x.txt.
    sources.push_back({path.toStdString(), file.fileName().toStdString()});
  }
  return Pack(archive, sources);
}

bool CZipMgr::searchFile(const QString& folder, QStringList& paths) {
  if (!QFileInfo(folder).isDir()) return false;
  // Hidden entries are left out because QDir::Hidden is not among the filters.
  for (const QFileInfo& entry :
       QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name)) {
    paths.append(entry.absoluteFilePath());
    // A link may lead back up.
    if (entry.isDir() && !entry.isSymLink()) searchFile(entry.absoluteFilePath(), paths);
  }
  return true;
}

void CZipMgr::formatPath(QString& folder) {
  if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
}

namespace Zuz::Misc {

void ExtractZipFile(const QString& archive, const QString& folder, bool, CCoreControllerBase* controller,
                    std::function<void(int)> callback) {
  BaseLib::Base::PostDelayInSubThread(controller, 0, [=, receiver = QPointer(controller)] {
    const int result = CZipMgr().unZip(archive, folder) ? 0 : -1;
    // Only the main thread can tell whether the controller still lives.
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [=] {
      // The raw pointer is only compared with null and not dereferenced. A call without a
      // controller always gets its callback; otherwise the QPointer must still be set.
      if (!controller || receiver) callback(result);
    });
  });
}

bool ZipFolderToFile(const QString& folder, const QString& archive, const std::set<QString>& excluded) {
  return CZipMgr().zip(folder, archive, excluded);
}

}  // namespace Zuz::Misc
