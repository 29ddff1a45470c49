// The packaging half of the log upload: which files go into a package, where packages lie, and the zip step on the
// packaging thread.

#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include "lite/application/Brisa/module/DeveloperWnd/UploadLog/upload_log_controller.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_files.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_writer.h"

namespace {

// Daily packages of 30 to 129 days ago are removed whenever a package is made.
constexpr int kKeptDays = 30;
constexpr int kRemovedDays = 100;
constexpr int kRealTimeSdkDays = 5;
constexpr int kClientFilesWithoutToday = 2;
// A daily package is written beside its final name and takes it only when whole.
const QString kPartSuffix = ".part";

int DateNumber(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

// The files of the log folder whose names match, with the date at `datePosition` not before `days` ago.
QStringList DailyLogFiles(const QString& pattern, int datePosition, int days) {
  const QDir folder(Zuz::Debug::GetSDKLogFileDir());
  const int first = DateNumber(QDate::currentDate().addDays(-days));
  QStringList files;
  for (const QString& name : Zuz::Core::GetFilesFromDirByFilter(folder, pattern)) {
    bool ok = false;
    const int date = name.mid(datePosition, 8).toInt(&ok);
    if (ok && date >= first) files.append(folder.absolutePath() + "/" + name);
  }
  return files;
}

// A folder that only this user can enter: one of another user's making is not used.
QString PrivateTempFolder() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::TempLocation) + zuzSprintfSafeFmt("/quillon-logs-{}", getuid());
  QDir().mkpath(folder);
  const QFileInfo info(folder);
  if (!info.isDir() || info.isSymLink() || info.ownerId() != getuid()) return {};
  if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return {};
  return folder;
}

}  // namespace

bool CUploadLogCoreController::BackupLastLogsToPath(const QString& zipPath, const QString& tag, int count) {
  SyncLogFile();
  if (!ZUZ_ASSERT(QFileInfo(Zuz::Debug::GetSDKLogFileDir()).isDir()) || zipPath.isEmpty()) {
    if (tag != kstrPackageInfoJustPackage) OnPackageComplete(zipPath, false, tag);
    return false;
  }
  QStringList files;
  FilterTlgFileAndAppendToLst({}, 2 * count, files);
  files += GetParloAndUlvaLogsFilesNameForLastDays(0);
  files += GetWavoLogFileNamesForLastDays(kRealTimeSdkDays);
  UpdateLogFileInfo(files);
  // The daily package in place stays until its successor is complete.
  const bool daily = zipPath.startsWith(Zuz::Core::GetHistorylogsDir());
  StartPackage(files, daily ? zipPath + kPartSuffix : zipPath, tag);

  for (int daysAgo = kKeptDays; daysAgo < kKeptDays + kRemovedDays; ++daysAgo)
    QFile::remove(Zuz::Core::GetHistorylogsDir() + GetLogZipFileName(daysAgo));
  return true;
}

void CUploadLogCoreController::StartPackage(const QStringList& files, const QString& zipPath, const QString& tag) {
  if (zipPath.isEmpty()) return OnPackageComplete(zipPath, false, tag);
  DoPackageInSubThread();
  emit startPackageing(files, zipPath, tag);
}

// The thread runs until the controller goes, so that no package handed to it is lost.
void CUploadLogCoreController::DoPackageInSubThread() {
  if (m_packThread.isRunning() && m_worker) return;
  auto* worker = new Zuz::Debug::CPackageFileToZipAfterMoveToThread;
  m_worker = worker;
  worker->moveToThread(&m_packThread);
  ZUZ_ASSERT(connect(this, &CUploadLogCoreController::startPackageing, worker,
                     &Zuz::Debug::CPackageFileToZipAfterMoveToThread::OnCPackageFileToZipInSubThread));
  ZUZ_ASSERT(connect(&m_packThread, &QThread::finished, worker, &QObject::deleteLater));
  ZUZ_ASSERT(connect(
      worker, &Zuz::Debug::CPackageFileToZipAfterMoveToThread::resultReady, this,
      [this](const QString& zipPath, bool ok, const QString& tag) {
        if (!zipPath.endsWith(kPartSuffix)) return OnPackageComplete(zipPath, ok, tag);
        const QString finalPath = zipPath.chopped(kPartSuffix.size());
        if (ok) ok = (!QFile::exists(finalPath) || QFile::remove(finalPath)) && QFile::rename(zipPath, finalPath);
        if (!ok) QFile::remove(zipPath);
        OnPackageComplete(finalPath, ok, tag);
      },
      Qt::QueuedConnection));
  if (!m_packThread.isRunning()) m_packThread.start(QThread::InheritPriority);
}

void CUploadLogCoreController::FilterTlgFileAndAppendToLst(const QString&, int n, QStringList& files) {
  const QStringList candidates = GetHistoryLogFiles();
  if (candidates.isEmpty()) return;
  if (n == 0) {
    const QString today = "[" + QDate::currentDate().toString("yyyyMMdd") + "][";
    n = int(std::ranges::count_if(candidates, [&](const QString& path) { return path.indexOf(today) > 0; }));
    if (n == 0) n = kClientFilesWithoutToday;
  }
  files += n > 0 && n < candidates.size() ? QStringList(candidates.mid(0, n)) : candidates;
}

QStringList CUploadLogCoreController::GetParloAndUlvaLogsFilesNameForLastDays(int days) {
  constexpr int kDatePosition = 6;
  return DailyLogFiles(R"(parlo_\d{8}.log)", kDatePosition, days);
}

// The real-time SDK writes "Mistra_C_yyyymmdd.clog" and "Mistra_R_yyyymmdd.clog", and "_nn" before the extension for
// the further files of a day.
QStringList CUploadLogCoreController::GetWavoLogFileNamesForLastDays(int days) {
  constexpr int kDatePosition = 9;
  return DailyLogFiles(R"(^Mistra_[CR]_\d{8}(_\d{2})?\.clog$)", kDatePosition, days);
}

void CUploadLogCoreController::UpdateLogFileInfo(const QStringList& files) {
  m_fileInfo = "[";
  for (const QString& path : files) m_fileInfo += QFileInfo(path).fileName() + ";";
  m_fileInfo += "]";
}

// The folder's listing is filtered, so a range of any length costs one look at the folder.
void CUploadLogCoreController::InitPackHistoryLogs(QStringList& files, int beginDate, int endDate) {
  if (!ZUZ_ASSERT(beginDate <= endDate && beginDate != 0 && endDate != 0)) return;
  const QString prefix = Zuz::Core::Ver_GetAppShortName() + "_";
  const QString suffix = ".log.zip";
  const QDir folder(Zuz::Core::GetHistorylogsDir());
  for (const QString& name : folder.entryList({prefix + "*" + suffix}, QDir::Files, QDir::Name)) {
    const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    bool ok = false;
    const int date = digits.toInt(&ok);
    if (ok && digits.size() == 8 && date >= beginDate && date <= endDate) files.append(folder.absoluteFilePath(name));
  }
  UpdateLogFileInfo(files);
}

QString CUploadLogCoreController::GetLogZipFileName(int daysAgo) {
  return zuzSprintfSafeFmt("{}_{}.log.zip", Zuz::Core::Ver_GetAppShortName(),
                           QDate::currentDate().addDays(-daysAgo).toString("yyyyMMdd"));
}

QString CUploadLogCoreController::GenerateUploadLogPathInTemp() {
  const QString folder = PrivateTempFolder();
  if (folder.isEmpty()) return {};
  return folder + zuzSprintfSafeFmt("/{}-{}{}.zip", Zuz::Core::GetSelfTinyID(), Zuz::Core::Ver_GetAppShortName(),
                                    QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"));
}
