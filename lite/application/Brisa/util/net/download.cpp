#include "lite/application/Brisa/util/net/download.h"

#include "lite/application/Brisa/util/net/http_headers.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Net {
namespace {

struct DownloadCallbacks {
  FileResultCallBack result;
  ProgressCallBack progress;
};

struct SharedDownload {
  QPointer<CZuzNetworkRequest> request;
  std::vector<DownloadCallbacks> requesters;
};

using UrlAndPath = std::pair<QString, QString>;
std::map<UrlAndPath, SharedDownload> g_downloadTaskMap;

int StatusOf(const QNetworkReply* reply) { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

int ErrorNumberOf(const QNetworkReply* reply) {
  return reply->error() == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : reply->error();
}

// False when nothing was sent; the request is then on its way out.
bool SendGetRequest(CZuzNetworkRequest* download, const QString& url, const QString& path, bool toFile) {
  QNetworkRequest request = MakeRequest(url);
  if (!ZUZ_CHECK_AS(RequireCheck, AddLoginCookies(request), "pLogin")) {
    download->deleteLater();
    return false;
  }
  download->InitFileToDownload(path, toFile);
  download->get(request);
  return true;
}

int PlainFileCode(const QNetworkReply* reply, bool hasFile) {
  constexpr int kNoFile = 1100;
  const int status = StatusOf(reply);
  if (hasFile) return ErrorCodeOfReply(status, false);
  if (status == 0) return ErrorNumberOf(reply) * 100;
  const int code = ErrorCodeOfReply(status, false);
  return code == 0 ? kNoFile : code;
}

// Null once it has been cancelled, even if a new download has taken its key.
SharedDownload* FindShared(const UrlAndPath& key, const CZuzNetworkRequest* request) {
  const auto entry = g_downloadTaskMap.find(key);
  return entry != g_downloadTaskMap.end() && entry->second.request == request ? &entry->second : nullptr;
}

void OnSharedResult(const UrlAndPath& key, const CZuzNetworkRequest* request, const QNetworkReply* reply,
                    const QString& path) {
  if (!FindShared(key, request)) return;
  int code = ErrorCodeOfReply(StatusOf(reply), false);
  if (code == 0 && path.isEmpty()) code = ErrorNumberOf(reply);
  const QString error = path.isEmpty() ? reply->errorString() : QString();

  // Taken out first, so that a callback which asks again starts a new download.
  const auto finished = g_downloadTaskMap.extract(key);
  for (const DownloadCallbacks& requester : finished.mapped().requesters) {
    if (requester.result.IsCallable()) requester.result(code, path, error);
  }
}

void OnSharedProgress(const UrlAndPath& key, const CZuzNetworkRequest* request, qint64 received, qint64 total) {
  const SharedDownload* download = FindShared(key, request);
  if (!download) return;
  // A copy, because a callback may cancel.
  for (const DownloadCallbacks& requester : std::vector(download->requesters)) {
    if (requester.progress.IsCallable()) requester.progress(received, total);
  }
}

CZuzNetworkRequest* StartShared(const UrlAndPath& key, DownloadCallbacks requester) {
  auto* request = new CZuzNetworkRequest(nullptr, true);
  // Tied to the application, so that the download outlives any one requester.
  QObject::connect(request, &CZuzNetworkRequest::finishedDownloadToFile, qApp,
                   [=](QNetworkReply* reply, const QString& path) { OnSharedResult(key, request, reply, path); });
  QObject::connect(request, &CZuzNetworkRequest::downloadProcessForNetworkMgr, qApp,
                   [=](qint64 received, qint64 total) { OnSharedProgress(key, request, received, total); });
  if (!SendGetRequest(request, key.first, key.second, true)) return nullptr;
  g_downloadTaskMap[key] = {request, {std::move(requester)}};
  return request;
}

}  // namespace

CZuzNetworkRequest* DownLoadFileToBuffer(const QString& url, BufferResultCallBack callBack) {
  ZUZ_REQUIRE(callBack && callBack.GetController(), nullptr);
  auto* request = new CZuzNetworkRequest(nullptr, true);
  const auto onResult = [callBack](QNetworkReply* reply, QByteArray body) {
    QMap<QString, QString> headers;
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
      if (!name.isEmpty()) headers[name] = value;
    }
    const bool failed = reply->error() != QNetworkReply::NoError;
    callBack(ErrorCodeOfReply(StatusOf(reply), failed), headers, body, failed ? reply->errorString() : QString());
  };
  QObject::connect(request, &CZuzNetworkRequest::finishedDownloadToBuf, callBack.GetController(), onResult);
  return SendGetRequest(request, url, {}, false) ? request : nullptr;
}

CZuzNetworkRequest* DownLoadFileToPath(const QString& url, const QString& path, FileResultCallBack callBackForResult,
                                       ProgressCallBack callBackForProcess) {
  ZUZ_REQUIRE(callBackForResult && callBackForResult.GetController(), nullptr);
  auto* request = new CZuzNetworkRequest(nullptr, true);
  const auto onResult = [callBackForResult](QNetworkReply* reply, const QString& file) {
    callBackForResult(PlainFileCode(reply, !file.isEmpty()), file, file.isEmpty() ? reply->errorString() : QString());
  };
  QObject::connect(request, &CZuzNetworkRequest::finishedDownloadToFile, callBackForResult.GetController(), onResult);
  if (callBackForProcess.IsCallable()) {
    QObject::connect(request, &CZuzNetworkRequest::downloadProcessForNetworkMgr, callBackForProcess.GetController(),
                     callBackForProcess);
  }
  return SendGetRequest(request, url, path, true) ? request : nullptr;
}

CZuzNetworkRequest* DownLoadFileToPathByQueue(const QString& url, const QString& path,
                                              FileResultCallBack callBackForResult,
                                              ProgressCallBack callBackForProcess) {
  ZUZ_REQUIRE(callBackForResult && callBackForResult.GetController(), nullptr);
  ZUZ_REQUIRE(!url.isEmpty(), nullptr);
  if (callBackForProcess.GetController())
    ZUZ_ASSERT(callBackForResult.GetController() == callBackForProcess.GetController());

  DownloadCallbacks requester{std::move(callBackForResult), std::move(callBackForProcess)};
  const auto entry = g_downloadTaskMap.find({url, path});
  if (entry == g_downloadTaskMap.end() || !ZUZ_CHECK(entry->second.request))
    return StartShared({url, path}, std::move(requester));

  ZUZ_INFO("DownLoadFileToPathByQueue, already dowloading. url:{},path:{}", MaskSecrets(url), path);
  entry->second.requesters.push_back(std::move(requester));
  return entry->second.request;
}

void CancelDownLoadFileToPathByQueue(QPointer<QObject> pHost, CZuzNetworkRequest* req) {
  ZUZ_REQUIRE(pHost);
  ZUZ_REQUIRE(req);
  const auto entry =
      std::ranges::find_if(g_downloadTaskMap, [req](const auto& task) { return task.second.request == req; });
  if (entry == g_downloadTaskMap.end()) return;

  std::vector<DownloadCallbacks>& requesters = entry->second.requesters;
  std::erase_if(requesters, [&](const DownloadCallbacks& requester) {
    return !requester.result.IsCallable() || requester.result.GetController() == pHost;
  });
  if (!requesters.empty()) return;
  req->closeNetWork();
  g_downloadTaskMap.erase(entry);
}

}  // namespace Zuz::Net
