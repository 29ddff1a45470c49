/*
 * Wraps Qt's file classes for checking, naming, searching, copying and hashing. Searching and
 * copying are recursive walks that start in a public function and go on in a private helper, with
 * a set of canonical paths to stop them from going round forever. The search shares one set over
 * the whole walk, while a copy hands each subfolder its own.
 */
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "lite/framework/edubase/edudebug/debug.h"

namespace FS {

bool IsFileExist(const QString& path) { return QFileInfo::exists(path); }

bool IsDirectoryExist(const QString& path) { return QFileInfo(path).isDir(); }

// mkpath alone succeeds on a folder that is already there, so the test before it makes that case
// false.
bool CreateDirectory(const QString& path) { return !IsDirectoryExist(path) && QDir().mkpath(path); }

bool DeleteFileW(const QString& path) { return !IsFileExist(path) || QFile::remove(path); }

}  // namespace FS

namespace Util::FS {
namespace {

constexpr int kMaxFileNameUnits = 259;

void Find(const QDir& folder, const QRegularExpression& expression, QStringList& paths, QSet<QString>& visited) {
  // Links may lead in a circle.
  if (visited.contains(folder.canonicalPath())) return;
  visited.insert(folder.canonicalPath());
  for (const QString& name : folder.entryList(QDir::Files, QDir::Unsorted)) {
    if (expression.match(name).hasMatch()) paths << folder.absoluteFilePath(name);
  }
  for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
    Find(folder.filePath(name), expression, paths, visited);
  }
}

bool CopyOneFile(const QString& from, const QString& to, bool overwrite) {
  // Removing a target that is the source would lose both.
  if (overwrite && QFileInfo(from) == QFileInfo(to)) return true;
  // QFile::copy does not replace an existing file. Without `overwrite` an existing target
  // therefore counts as a failure, which CopyFolder reports.
  if (overwrite) QFile::remove(to);
  return QFile::copy(from, to);
}

// `enclosing` holds the folders being read and written further up, which a link or a nested target leads back into.
bool CopyFolder(const QDir& source, const QDir& target, bool overwrite, QSet<QString> enclosing) {
  // Skipping counts as success. Copying "/a" into "/a/b" puts both paths in the set, so the entry
  // "b" is passed over when the walk reaches it.
  if (enclosing.contains(source.canonicalPath())) return true;
  if (!ZUZ_CHECK(QDir().mkpath(target.path()))) return false;
  // canonicalPath is empty for a folder that does not exist, so this has to follow mkpath.
  enclosing << source.canonicalPath() << target.canonicalPath();

  bool all_copied = true;
  for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const QString from = entry.filePath();
    const QString to = target.filePath(entry.fileName());
    if (entry.isDir() ? CopyFolder(from, to, overwrite, enclosing) : CopyOneFile(from, to, overwrite)) continue;
    ZUZ_INFO("CopyDirectoryFiles from:{} to: {} failed", from, to);
    ZUZ_FAULT();
    all_copied = false;
  }
  return all_copied;
}

}  // namespace

bool IsFileNameValid(const QString& name) {
  const QString forbidden = R"("*/:<>?\|)";
  // An empty name has 0 dots in 0 units and so fails the same test as "." and "..".
  return name.size() <= kMaxFileNameUnits && name.count('.') != name.size() && !name.startsWith(' ') &&
         !name.endsWith(' ') &&
         std::ranges::none_of(name, [&](QChar c) { return c.isNull() || forbidden.contains(c); });
}

QString GetFileName(const QString& path) { return QFileInfo(path).fileName(); }

QString GetFileSuffix(const QString& path) { return QFileInfo(path).suffix(); }

QString GetFilePrefix(const QString& path) { return QFileInfo(path).completeBaseName(); }

QString CombinePath(const QString& folder, const QString& name) { return QDir::cleanPath(folder + '/' + name); }

QString GetParentDir(const QString& path) {
  QString trimmed = path;
  while (trimmed.endsWith('/')) trimmed.chop(1);
  // "/a/b/" is trimmed to "/a/b" and gives "/a/"; for "b" lastIndexOf is -1, so the result is
  // empty.
  return trimmed.left(trimmed.lastIndexOf('/') + 1);
}

void FindFileWithWildcard(const QString& folder, const QString& expression, QStringList& paths, bool /*unused*/) {
  if (!::FS::IsDirectoryExist(folder)) return;
  QSet<QString> visited;
  Find(folder, QRegularExpression(QRegularExpression::anchoredPattern(expression)), paths, visited);
}

bool CopyDirectoryFiles(const QString& source, const QString& target, bool overwrite) {
  return ZUZ_ASSERT(::FS::IsDirectoryExist(source)) && CopyFolder(source, target, overwrite, {});
}

QByteArray GetFileMD5(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Md5);
  return file.open(QFile::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

bool CheckFileMD5(const QString& path, const QString& expected) {
  // An unreadable file gives an empty hash, which would equal an empty `expected`; hence the first
  // test. Case counts, so `expected` must be in lower case.
  return !expected.isEmpty() && QString::fromLatin1(GetFileMD5(path)) == expected;
}

}  // namespace Util::FS
