/*
 * Maps a lesson to its package folder and checks what lies there. The address hash gives both the
 * settings key of a mapped folder and the last part of the default path. The checks only read, and
 * trace why a package is rejected.
 */
#include "lite/application/Brisa/util/PPTConvetToH5Server/package_folders.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "lite/application/Brisa/util/misc/encode.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::Server::PPTConvetToH5Server {

namespace {

// A mapped folder shorter than this is no folder.
constexpr int kShortestMappedFolder = 2;

// The integer "version" of the folder's "info.json", with a trace for each way that fails.
std::optional<int> ReadVersion(const QString& folder, bool traceContent) {
  const QString path = folder + "/info.json";
  QFile file(path);
  if (!file.exists()) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "not new ppt version, no info.json file");
    return std::nullopt;
  }
  // A file that cannot be opened ends up as empty text, so it is rejected like an empty one.
  const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  if (text.isEmpty()) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "info.json empty");
    return std::nullopt;
  }
  if (traceContent) ZUZ_TRACE(ZUZ_LOG_INFO, "info.json content is {}", QString::fromUtf8(text));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "错误的info.json文件，无法解析, dir={}", path);
    return std::nullopt;
  }
  // A missing key is no number. For 2.5 toInt() falls back to 0, and 2.5 != 0 rejects it.
  const QJsonValue version = document.object().value("version");
  // An integer only: a number with a fraction, or digits in a string, are not a version.
  if (!version.isDouble() || version.toDouble() != double(version.toInt())) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "错误的info.json文件，无法解析version, dir={}", path);
    return std::nullopt;
  }
  return version.toInt();
}

}  // namespace

QString GetPPTConverDirRoot() { return BaseLib::Base::GetShareAppDataDir() + "PPTToH5"; }

QString GetPPTConverDir(const LessonInfo& lesson) {
  ZUZ_ASSERT(!lesson.pptMD5.isEmpty() && !lesson.h5PPTUrl.isEmpty());
  const QString hash = H5PPT_GetUrlHash(lesson.h5PPTUrl);
  QString mapped;
  // A mapping counts only while its folder exists. Once that is gone, the lesson falls back to the
  // default path.
  if (BaseLib::Base::GetStringConfig(kFolderOfUrlSetting + hash, mapped, true) &&
      mapped.size() >= kShortestMappedFolder && QFileInfo::exists(mapped))
    return mapped;
  return QString("%1PPTToH5/%2/%3/%4")
      .arg(BaseLib::Base::GetShareAppDataDir())
      .arg(lesson.termId)
      .arg(lesson.csid)
      .arg(hash);
}

bool IsRuzCanOpenThisPpt(const LessonInfo& lesson) { return ReadVersion(GetPPTConverDir(lesson), true).has_value(); }

// A real version 0 and an unreadable file both give 0; only IsRuzCanOpenThisPpt tells them apart.
int GetH5PPTVersion(const QString& folder) { return ReadVersion(folder, false).value_or(0); }

bool IsH5PPTKeyFilesComplete(const LessonInfo& lesson) {
  const QString folder = GetPPTConverDir(lesson);
  for (const char* name : {"/index.html", "/ids.js"}) {
    // Stops at the first missing file, so one trace is written even when both are absent.
    if (QFileInfo::exists(folder + name)) continue;
    if (QString(name) == "/index.html")
      ZUZ_TRACE(ZUZ_LOG_ERROR, "[H5PPT], 找不到index.html文件:{}", folder + name);
    else
      ZUZ_TRACE(ZUZ_LOG_ERROR, "[H5PPT], 找不到ids.js文件:{}", folder + name);
    return false;
  }
  return true;
}

}  // namespace Zuz::Server::PPTConvetToH5Server

QString H5PPT_GetUrlHash(const QString& url) {
  QString hash = Util::Encode::Base64Encode(Util::Encode::GetStringHash(url));
  // A "/" would split the folder name in two. The 16 bytes of an MD5 end in "==", which becomes
  // "00". These replacements also shape the settings keys, so changing them loses existing folders
  // and mappings.
  hash.replace("=", "0").replace("\\", "0").replace("/", "0").replace("+", "_").replace("-", "0");
  return hash.left(Zuz::Server::PPTConvetToH5Server::kLongestHashLength);
}
