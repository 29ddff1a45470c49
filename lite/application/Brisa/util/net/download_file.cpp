#include "lite/application/Brisa/util/net/download_file.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>

#include "lite/framework/edubase/edudebug/check.h"

namespace Zuz::Net {
namespace {

constexpr QLatin1String kUnfinished(".temp", 5);

std::optional<QString> SuggestedExtension(const QNetworkReply& reply) {
  static const QRegularExpression kFileName(R"(filename[*]?=".*"$)", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kFolders(R"(.*[/\\])");
  const QString disposition = reply.rawHeader("Content-Disposition");
  const QString type = reply.rawHeader("Content-Type");

  QString extension;
  if (disposition.contains(kFileName)) {
    extension = disposition.section('.', 1);
    extension.chop(1);
  } else if (type.contains('/')) {
    extension = type.section('/', 1).section(';', 0, 0);
  } else {
    return std::nullopt;
  }
  return extension.remove(kFolders);
}

// Creates the unfinished file, which reserves the name.
QString NewTemporaryPath(const QNetworkReply& reply) {
  const std::optional<QString> extension = SuggestedExtension(reply);
  if (!extension) return {};
  QTemporaryFile file(QDir::tempPath() + '/' + QCoreApplication::applicationName() + "_XXXXXX." + *extension +
                      kUnfinished);
  file.setAutoRemove(false);
  return file.open() ? file.fileName().chopped(kUnfinished.size()) : QString();
}

}  // namespace

DownloadFile::DownloadFile(const QString& path) : path_(path), file_(path + kUnfinished) {}

std::unique_ptr<DownloadFile> DownloadFile::Open(const QString& path, const QNetworkReply& reply) {
  const QString target = path.isEmpty() ? NewTemporaryPath(reply) : path;
  if (!ZUZ_CHECK(!target.isEmpty())) return nullptr;
  QDir().mkpath(QFileInfo(target).path());
  std::unique_ptr<DownloadFile> download(new DownloadFile(target));
  download->owns_file_ = download->file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (!ZUZ_CHECK_AS(FaultCheck, download->owns_file_, "isSucc")) return nullptr;
  return download;
}

DownloadFile::~DownloadFile() {
  if (owns_file_) file_.remove();
}

QString DownloadFile::Commit() {
  if (!file_.flush()) return {};
  file_.close();
  // QFile::rename would refuse to replace a file.
  if (std::rename(QFile::encodeName(file_.fileName()), QFile::encodeName(path_)) != 0) return {};
  owns_file_ = false;
  return path_;
}

}  // namespace Zuz::Net
