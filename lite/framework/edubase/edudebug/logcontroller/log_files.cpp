#include "lite/framework/edubase/edudebug/logcontroller/log_files.h"

#include <QDateTime>
#include <QDir>

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/format.h"
#include "lite/framework/edubase/util/private_file.h"

namespace {

constexpr qint64 kMaxAgeMs = qint64{14} * 24 * 60 * 60 * 1000;
constexpr qint64 kMaxFolderBytes = qint64{500} * 1024 * 1024;

// The folder is named after the application. Asking the host again could raise a trace, and so a record, per record.
QString ShortName() { return QDir(BaseLib::Debug::GetLogFilePath()).dirName(); }

}  // namespace

QStringList GetHistoryLogFiles() {
  const QDir folder(BaseLib::Debug::GetLogFilePath());
  // A name counts even without the short name's last character.
  QString stem = ShortName();
  stem.chop(1);

  QStringList paths;
  for (const QString& name : folder.entryList(QDir::Files, QDir::Time)) {
    if (name.contains(stem)) paths << folder.absoluteFilePath(name);
  }
  return paths;
}

void DeleteTooOldAndTooLargeLogFiles() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  qint64 kept_bytes = 0;
  for (const QString& path : GetHistoryLogFiles()) {
    const QFileInfo file(path);
    if (!ZUZ_CHECK(file.isFile())) continue;
    if (file.lastModified().msecsTo(now) > kMaxAgeMs || kept_bytes > kMaxFolderBytes) {
      QFile::remove(path);
    } else {
      kept_bytes += file.size();
    }
  }
}

namespace BaseLib::Debug {

bool RotatingLogFile::Append(std::span<const char> record) {
  if (!file_.isOpen() && !Open()) {
    DebugBreakHere();
    return false;
  }
  if (file_.write(record.data(), std::ssize(record)) < std::ssize(record)) DebugBreakHere();
  if (++records_written_ % records_per_file_ == 0) file_.close();
  return true;
}

bool RotatingLogFile::Open() {
  DeleteTooOldAndTooLargeLogFiles();
  const QString opened = QLocale::c().toString(QDateTime::currentDateTime(), "[yyyyMMdd][hhmmss]");
  const QString path =
      GetLogFilePath() + zuzSprintfSafeFmt("{}.{}{}.tlg", ShortName(), opened, records_written_ ? "[append]" : "");
  file_.setFileName(path);
  // Unbuffered, so that the records before a crash are in the file.
  return BaseUtil::EnsurePrivateFile(path) && file_.open(QFile::WriteOnly | QFile::Append | QFile::Unbuffered);
}

}  // namespace BaseLib::Debug
