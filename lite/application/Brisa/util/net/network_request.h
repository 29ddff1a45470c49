#pragma once

#include <QNetworkReply>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class QHttpMultiPart;

namespace Zuz::Net {

class DownloadFile;

// The client's code for an HTTP outcome: 0 for a whole 2xx reply, 10000 for none or a cut one, else 100 times the
// status.
int ErrorCodeOfReply(int status, bool failed);

// One HTTP exchange. It is started on the main thread, runs on the network thread and reports on the main thread.
// Redirects are followed, except from HTTPS to HTTP; cookies do not follow them out of the service.
class CZuzNetworkRequest : public QObject {
  Q_OBJECT

 public:
  // It never has a parent. With `autoDelete` it deletes itself two seconds after completion, so hold it in a QPointer.
  explicit CZuzNetworkRequest(QObject* unused = nullptr, bool autoDelete = false);
  ~CZuzNetworkRequest() override;

  // These return the task id, or 0 until two seconds after the previous exchange.
  int get(QNetworkRequest request, bool headOnly = false, const QString& unusedFormat = "utf8");
  int post(QNetworkRequest request, const QByteArray& body);
  // Takes a body that has no parent.
  int post(QNetworkRequest request, QHttpMultiPart* body);

  // Before `get`: reads the body as it arrives, into memory or into a file. An empty path is derived from the reply.
  void InitFileToDownload(const QString& path, bool toFile);
  // Ends the exchange as a failed one. False when there is none.
  bool closeNetWork();
  bool isNetWorkRunning() const { return m_running; }
  // Whether the completed exchange ended with an error, which it may despite a status of 200.
  bool Failed() const { return m_failed; }

 signals:
  // `error` is the HTTP status, or 0. `head` is empty after a failure. Comes after the next two.
  void finishedOptDetail(int error, QByteArray head, QByteArray rsp, QString errorInfo);
  void finishedDownloadToBuf(QNetworkReply* reply, QByteArray bufOut);
  // The path is empty unless the file is there, whole.
  void finishedDownloadToFile(QNetworkReply* reply, QString strPath);
  // On the network thread.
  void downloadProcessForNetworkMgr(qint64 bytesReceived, qint64 bytesTotal);

 private:
  enum class Kind { kGet, kHead, kPostBytes, kPostMultiPart };
  struct Outcome {
    int status = 0;
    QByteArray head;
    QByteArray body;
    QString error;
    QString path;
    bool wroteFile = false;
  };

  // Main thread.
  int Start(Kind kind, QNetworkRequest request);
  void Complete(const Outcome& outcome);

  // Network thread.
  QNetworkReply* Send();
  void Issue();
  void Reissue(const QUrl& url);
  void OnRedirected(const QUrl& url);
  void ReadBody();
  bool OpenFileForWriteDowloadData();
  bool WriteBody();
  bool IsGzipRedirectFailure() const;
  QString FinishFile();
  void finishedSlot();

  const bool m_bAutoDelete;
  int m_taskId = 0;
  bool m_busy = false;
  std::atomic<bool> m_running = false;

  // Set before the start, and then the network thread's until the completion.
  Kind m_requestKind = Kind::kGet;
  QNetworkRequest m_request;
  QByteArray m_postBody;
  QPointer<QHttpMultiPart> m_multiPart;
  bool m_bDownloadMode = false;
  bool m_bWriteToFile = false;
  QString m_strFilePath;

  QPointer<QNetworkReply> m_pendingReply;
  QByteArray m_downloadBuffer;
  std::unique_ptr<DownloadFile> m_downloadFile;
  int m_retryCount = 0;
  int m_redirectCount = 0;
  bool m_failed = false;
};

}  // namespace Zuz::Net
