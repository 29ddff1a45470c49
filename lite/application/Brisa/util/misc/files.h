#pragma once

#include <QString>

// Any thread.
namespace Zuz::Misc {

// True for a folder too.
bool IsFileExist(const QString& path);
qint64 GetFileSize(const QString& path);
// In lower case; empty when the file cannot be read.
QString GetFileMd5(const QString& path);
// Turns "a.txt" into the first free one of "a.txt", "a(1).txt" ... False when it had to give up.
bool ModifyFileNameIfExistSameNameFile(QString& path);
// Removes the folder itself too.
void DeleteDirAllFilesPathEndWithSlash(const QString& folder);
// Files carry no version here.
inline bool GetFileVersion(const QString& /*path*/, int& /*major*/, int& /*minor*/) { return false; }

QString GetWindowsAppDataDir();
QString GetWindowsTempDir();

}  // namespace Zuz::Misc
