#pragma once

#include <QFile>
#include <memory>

class QNetworkReply;

namespace Zuz::Net {

// Receives a download under a temporary name, so that the final path never holds half a file.
class DownloadFile {
 public:
  // An empty path asks for a new name in the temporary folder, with the extension that the reply suggests.
  // Null if the file cannot be made.
  static std::unique_ptr<DownloadFile> Open(const QString& path, const QNetworkReply& reply);
  // Removes the file unless it was committed.
  ~DownloadFile();

  bool Write(const QByteArray& bytes) { return file_.write(bytes) == bytes.size(); }
  qint64 Size() const { return file_.size(); }
  // Moves it to its final path, in place of what lay there, and returns that path. Empty on failure.
  QString Commit();

 private:
  explicit DownloadFile(const QString& path);

  const QString path_;
  QFile file_;
  bool owns_file_ = false;
};

}  // namespace Zuz::Net
