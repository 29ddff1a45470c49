#include "lite/application/Brisa/util/net/network_request.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>

#include "lite/application/Brisa/util/net/download_file.h"
#include "lite/application/Brisa/util/net/http_headers.h"
#include "lite/application/Brisa/util/net/http_mgr.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/network/network_thread.h"

namespace Zuz::Net {
namespace {

constexpr int kTransferTimeoutMs = 15000;
constexpr int kCleanUpDelayMs = 2000;
constexpr int kMaxGzipRetries = 3;
// Bounds the memory of a download whose disk is slower than its network.
constexpr qint64 kFileReadBufferBytes = 4 << 20;

enum HttpStatus : int { kFound = 302, kTemporaryRedirect = 307, kPermanentRedirect = 308 };

int StatusOf(const QNetworkReply& reply) { return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

QByteArray HeaderText(const QNetworkReply& reply) {
  QByteArray text;
  for (const auto& [name, value] : reply.rawHeaderPairs()) {
    if (!name.isEmpty()) text += name + " : " + value + "\r\n";
  }
  if (!text.isEmpty()) text += "\r\n";
  return text;
}

}  // namespace

int ErrorCodeOfReply(int status, bool failed) {
  constexpr int kNoReply = 10000;
  if (status / 100 == 2) return failed ? kNoReply : 0;
  return status == 0 ? kNoReply : status * 100;
}

CZuzNetworkRequest::CZuzNetworkRequest(QObject*, bool autoDelete) : m_bAutoDelete(autoDelete) {
  moveToThread(GetHttpMgrInstance());
  // At exit its clean-up will not come, and an unfinished download would leave its file behind.
  if (autoDelete) connect(GetHttpMgrInstance(), &QThread::finished, this, &QObject::deleteLater);
}

CZuzNetworkRequest::~CZuzNetworkRequest() {
  if (m_pendingReply) m_pendingReply->deleteLater();
}

int CZuzNetworkRequest::get(QNetworkRequest request, bool headOnly, const QString&) {
  ZUZ_REQUIRE(!m_busy, 0);
  return Start(headOnly ? Kind::kHead : Kind::kGet, std::move(request));
}

int CZuzNetworkRequest::post(QNetworkRequest request, const QByteArray& body) {
  ZUZ_REQUIRE(!m_busy, 0);
  m_postBody = body;
  return Start(Kind::kPostBytes, std::move(request));
}

int CZuzNetworkRequest::post(QNetworkRequest request, QHttpMultiPart* body) {
  ZUZ_REQUIRE(!m_busy, 0);
  if (!body->parent()) body->moveToThread(thread());
  m_multiPart = body;
  return Start(Kind::kPostMultiPart, std::move(request));
}

void CZuzNetworkRequest::InitFileToDownload(const QString& path, bool toFile) {
  m_strFilePath = path;
  m_bWriteToFile = toFile;
  m_bDownloadMode = true;
}

bool CZuzNetworkRequest::closeNetWork() {
  if (!m_busy) return false;
  GetHttpMgrInstance()->PostRunableToNetThread(this, [this] {
    if (m_pendingReply && m_pendingReply->isRunning()) m_pendingReply->abort();
  });
  return true;
}

int CZuzNetworkRequest::Start(Kind kind, QNetworkRequest request) {
  static int s_ZuzNetworkRequestTaskIDGen = 1;
  if (m_taskId == 0) m_taskId = ++s_ZuzNetworkRequestTaskIDGen;
  m_busy = true;
  m_running = true;
  m_redirectCount = 0;
  m_requestKind = kind;
  m_request = std::move(request);
  m_request.setTransferTimeout(kTransferTimeoutMs);
  m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  GetHttpMgrInstance()->PostRunableToNetThread(this, [this] { Issue(); });
  return m_taskId;
}

QNetworkReply* CZuzNetworkRequest::Send() {
  QNetworkAccessManager* manager = GetHttpMgrInstance()->RawMgr();
  if (m_requestKind == Kind::kGet) return manager->get(m_request);
  if (m_requestKind == Kind::kHead) return manager->head(m_request);
  if (m_requestKind == Kind::kPostBytes) return manager->post(m_request, m_postBody);

  QNetworkReply* reply = manager->post(m_request, m_multiPart.data());
  if (!m_multiPart->parent()) m_multiPart->setParent(reply);
  return reply;
}

void CZuzNetworkRequest::Issue() {
  m_downloadBuffer.clear();
  m_downloadFile.reset();

  QNetworkReply* reply = Send();
  m_pendingReply = reply;
  connect(reply, &QNetworkReply::finished, this, &CZuzNetworkRequest::finishedSlot);
  connect(reply, &QNetworkReply::redirected, this, &CZuzNetworkRequest::OnRedirected);
  connect(reply, &QNetworkReply::downloadProgress, this, &CZuzNetworkRequest::downloadProcessForNetworkMgr);
  if (!m_bDownloadMode) return;

  if (m_bWriteToFile) reply->setReadBufferSize(kFileReadBufferBytes);
  connect(reply, &QNetworkReply::readyRead, this, &CZuzNetworkRequest::ReadBody);
  connect(reply, &QNetworkReply::errorOccurred, this,
          [](QNetworkReply::NetworkError error) { ZUZ_ERROR("download on QNetworkReply::errorOccurred: {}", error); });
}

// The toolkit would take every header along to another host, so such a redirect gets a request of its own.
void CZuzNetworkRequest::Reissue(const QUrl& url) {
  m_pendingReply->disconnect(this);
  m_pendingReply->abort();
  m_pendingReply->deleteLater();

  if (url.host() != m_request.url().host()) {
    m_request.setRawHeader("Host", QByteArray());
    m_request.setRawHeader("Authorization", QByteArray());
    if (!IsServiceUrl(url)) m_request.setRawHeader("Cookie", QByteArray());
  }
  m_request.setUrl(url);
  Issue();
}

void CZuzNetworkRequest::OnRedirected(const QUrl& url) {
  const bool downgrades = m_request.url().scheme() == "https" && url.scheme() != "https";
  if (downgrades || ++m_redirectCount > m_request.maximumRedirectsAllowed()) return m_pendingReply->abort();
  if (url.host() == m_pendingReply->request().url().host()) {
    QUrl followed = url;
    followed.setHost(m_request.url().host());
    m_request.setUrl(followed);
    emit m_pendingReply->redirectAllowed();
    return;
  }

  const int status = StatusOf(*m_pendingReply);
  const bool keepsMethod = status == kTemporaryRedirect || status == kPermanentRedirect;
  // A multipart body cannot be read twice.
  if (keepsMethod && m_requestKind == Kind::kPostMultiPart) return m_pendingReply->abort();
  if (!keepsMethod && m_requestKind != Kind::kHead) {
    m_requestKind = Kind::kGet;
    m_request.setRawHeader("Content-Type", QByteArray());
  }
  Reissue(url);
}

void CZuzNetworkRequest::ReadBody() {
  if (!m_bWriteToFile) {
    m_downloadBuffer += m_pendingReply->readAll();
  } else if (!WriteBody()) {
    m_pendingReply->abort();
  }
}

bool CZuzNetworkRequest::OpenFileForWriteDowloadData() {
  if (!m_downloadFile) m_downloadFile = DownloadFile::Open(m_strFilePath, *m_pendingReply);
  return m_downloadFile != nullptr;
}

bool CZuzNetworkRequest::WriteBody() {
  return OpenFileForWriteDowloadData() && m_downloadFile->Write(m_pendingReply->readAll());
}

// The toolkit fails on a redirect that calls its empty body compressed.
bool CZuzNetworkRequest::IsGzipRedirectFailure() const {
  constexpr int kShortestLocation = 6;
  const QNetworkReply& reply = *m_pendingReply;
  return StatusOf(reply) == kFound && reply.error() == QNetworkReply::ProtocolFailure &&
         (m_requestKind == Kind::kGet || m_requestKind == Kind::kHead) &&
         reply.rawHeader("Location").size() >= kShortestLocation && reply.rawHeader("Content-Encoding") == "gzip";
}

QString CZuzNetworkRequest::FinishFile() {
  if (m_failed || !WriteBody()) return {};
  ZUZ_INFO("download finished without error,ContentLength:{}, Type:{}, file size:{} ",
           m_pendingReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(),
           m_pendingReply->rawHeader("Content-Type"), m_downloadFile->Size());
  return m_downloadFile->Commit();
}

void CZuzNetworkRequest::finishedSlot() {
  ZUZ_REQUIRE(m_pendingReply);
  QNetworkReply& reply = *m_pendingReply;
  ZUZ_LOG("HttpNet", "HttpStatusCodeAttribute = {}", StatusOf(reply));

  if (IsGzipRedirectFailure() && m_retryCount < kMaxGzipRetries) {
    const QUrl target = m_request.url().resolved(QUrl::fromEncoded(reply.rawHeader("Location")));
    if (target.scheme() == "https" || target.scheme() == m_request.url().scheme()) {
      ++m_retryCount;
      ZUZ_ERROR("download error, we guess is gzip error when redirect, retry with new url");
      return Reissue(target);
    }
  }

  reply.disconnect(this);
  m_failed = reply.error() != QNetworkReply::NoError;
  Outcome outcome{
      .status = StatusOf(reply), .head = m_failed ? QByteArray() : HeaderText(reply), .error = reply.errorString()};
  if (m_bWriteToFile) {
    outcome.path = FinishFile();
    outcome.wroteFile = m_downloadFile != nullptr;
    m_downloadFile.reset();
  } else {
    outcome.body = std::exchange(m_downloadBuffer, {});
    if (reply.isReadable()) outcome.body += reply.readAll();
  }
  m_running = false;
  BaseLib::Base::PostDelayInMainThread(this, 0, [this, outcome] { Complete(outcome); });
}

void CZuzNetworkRequest::Complete(const Outcome& outcome) {
  const QPointer alive(this);
  QNetworkReply* reply = m_pendingReply;
  if (m_bWriteToFile) emit finishedDownloadToFile(reply, outcome.path);
  if (alive && !outcome.wroteFile) emit finishedDownloadToBuf(reply, m_bDownloadMode ? outcome.body : QByteArray());
  if (alive) emit finishedOptDetail(outcome.status, outcome.head, outcome.body, outcome.error);
  if (!alive) return;

  BaseLib::Base::PostDelayInMainThread(this, kCleanUpDelayMs, [this, reply] {
    m_busy = false;
    // Through the network thread's own queue, which hands over what this thread wrote; deleteLater would not.
    if (m_bAutoDelete) return GetHttpMgrInstance()->PostRunableToNetThread(this, [this] { delete this; });
    reply->deleteLater();
  });
}

}  // namespace Zuz::Net
