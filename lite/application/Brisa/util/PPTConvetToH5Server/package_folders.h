#pragma once

// Where a lesson's converted web courseware lives on this machine, and the checks of what a package folder holds.
// A package is unpacked below "PPTToH5" of the shared application-data folder, in a folder named by its address;
// an uploaded package's address may instead be mapped to the folder it was made from. Main thread.

#include <QString>

namespace Zuz::Server::PPTConvetToH5Server {

struct LessonInfo {
  QString id;  // the caller's name for the courseware, given back in progress reports
  quint32 termId = 0;
  quint32 csid = 0;
  QString pptMD5;
  QString h5PPTUrl;  // names the lesson folder
};

// The prefix of the settings that map a package address to a folder.
inline constexpr char kFolderOfUrlSetting[] = "h5ppt_map_";
inline constexpr int kLongestHashLength = 30;

QString GetPPTConverDirRoot();
// Not created here.
QString GetPPTConverDir(const LessonInfo& lesson);
// The folder holds an "info.json" whose "version" is an integer.
bool IsRuzCanOpenThisPpt(const LessonInfo& lesson);
// That version, or 0.
int GetH5PPTVersion(const QString& folder);
// "index.html" and "ids.js" are there.
bool IsH5PPTKeyFilesComplete(const LessonInfo& lesson);

}  // namespace Zuz::Server::PPTConvetToH5Server

// 24 characters of Base64 of the address's MD5, made safe for a folder name.
QString H5PPT_GetUrlHash(const QString& url);
