#pragma once

#include <QByteArray>
#include <QStringList>

namespace FS {

// A file or a folder.
bool IsFileExist(const QString& path);
bool IsDirectoryExist(const QString& path);
// Creates the whole path. False also if the folder existed.
bool CreateDirectory(const QString& path);
// True also if there was nothing to delete.
bool DeleteFileW(const QString& path);

}  // namespace FS

namespace Util::FS {

// Whether the name is allowed on every platform that a file may travel to.
bool IsFileNameValid(const QString& name);

// For "x/y.tar.gz": "y.tar.gz", "gz" and "y.tar".
QString GetFileName(const QString& path);
QString GetFileSuffix(const QString& path);
QString GetFilePrefix(const QString& path);

QString CombinePath(const QString& folder, const QString& name);
// Ends with "/"; empty if the path names no parent.
QString GetParentDir(const QString& path);

// Appends the files in and below `folder` whose whole name matches the regular expression.
void FindFileWithWildcard(const QString& folder, const QString& expression, QStringList& paths, bool unused = true);

// Goes on after a failure; true if everything was copied.
bool CopyDirectoryFiles(const QString& source, const QString& target, bool overwrite);

// In lower-case hexadecimal; empty if the file cannot be read.
QByteArray GetFileMD5(const QString& path);
bool CheckFileMD5(const QString& path, const QString& expected);

}  // namespace Util::FS
