#include "lite/application/Brisa/util/core/data_folders.h"

#include <QDateTime>
#include <QRegularExpression>

#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::Core {
namespace {

using BaseLib::Base::GetShareAppDataDir;

constexpr int kCleanForUser = 1;
constexpr int kCleanAfterFailedLogin = 2;
constexpr int kTemplateLifeDays = 183;

QString Created(const QString& folder) {
  QDir().mkpath(folder);
  return folder;
}

QString SharedFolder(const QString& appName) { return Misc::GetWindowsAppDataDir() + "/Quillon/" + appName + '/'; }

QString SharedLocalDataFolder() { return SharedFolder("LocalData/" + Ver_GetAppShortName()); }

QString UserFolderIn(const QString& parent) {
  ZUZ_CHECK(Zuz::Core::GetSelfTinyID() != 0);
  return parent + QString::number(GetSelfTinyID()) + '/';
}

void DeleteSharedFolder(const char* name) {
  // Without a shared folder the name would be taken from the working directory.
  ZUZ_REQUIRE(!GetShareAppDataDir().isEmpty());
  Misc::DeleteDirAllFilesPathEndWithSlash(GetShareAppDataDir() + name);
}

void DeleteExpiredTemplatesIn(const QDir& folder) {
  for (const QString& name : GetFilesFromDirByFilter(folder, ".*.xml")) {
    const QFileInfo file(folder, name);
    const QDateTime created = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
    if (created.addDays(kTemplateLifeDays) >= QDateTime::currentDateTime()) continue;
    QFile::remove(file.filePath());
    QFile::remove(file.filePath() + ".png");
    ZUZ_INFO("[homework]clean expired template file:{}", file.filePath());
  }
}

void CleanCaches() {
  DeleteDownloadPackageDir();
  DeleteSharedFolder("PPTToH5/");
  DeleteSharedFolder("OldClient/");
  Misc::DeleteDirAllFilesPathEndWithSlash(Misc::GetWindowsTempDir() + "/QVykD12HomeWork/");

  const QDir templates(GetMyAppDataDir_NoDeleteWhenUnstall() + "CheckTemplateImg/");
  DeleteExpiredTemplatesIn(templates);
  for (const QString& name : templates.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    DeleteExpiredTemplatesIn(templates.filePath(name));
  }
}

}  // namespace

QString SetUpShareAppDataDir(const QString& appName) {
  const QString folder = Created(SharedFolder(appName));
  BaseLib::Base::SetShareAppDataDir(folder);
  return folder;
}

QString GetMyAppDataDir() {
  const QString folder = Created(UserFolderIn(SharedFolder(Ver_GetAppShortName())));
  BaseLib::Base::SetMyAppDataDir(folder);
  return folder;
}

QString GetMyAppDataDir_NoDeleteWhenUnstall() { return Created(UserFolderIn(SharedLocalDataFolder())); }

QString GetShareAppDataDir_NoDeleteWhenUnstall() {
  const QString folder = Created(SharedLocalDataFolder());
  BaseLib::Base::SetShareAppDataDir(folder);
  return folder;
}

QString GetHistorylogsDir() { return Created(QDir(GetShareAppDataDir()).absoluteFilePath("historyLogs/")); }

QString GetWebCacheDir() { return GetShareAppDataDir() + "zuzCefCache/"; }

QString GetTempDir() { return QDir::homePath(); }

QStringList GetFilesFromDirByFilter(const QDir& folder, const QString& pattern) {
  return folder.entryList(QDir::Files, QDir::Name).filter(QRegularExpression(pattern));
}

void DeleteDownloadPackageDir() { DeleteSharedFolder("instpack/"); }

void CleanCacheAsync(CCoreControllerBase* pCT, std::function<void()> done, const QString& reason, bool userRequested) {
  ZUZ_REQUIRE(pCT);
  BaseLib::Base::SetIntConfig(kClearWebCacheKey, userRequested ? kCleanForUser : kCleanAfterFailedLogin, false);
  auto clean = [done = std::move(done)] {
    CleanCaches();
    if (done) done();
  };
  BaseLib::Base::PostDelayInSubThread(pCT, 0, std::move(clean), reason);
}

}  // namespace Zuz::Core
