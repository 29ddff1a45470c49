#pragma once

#include <QMap>

#include "lite/application/Brisa/util/net/network_request.h"
#include "lite/framework/edubase/base/function.h"

// Main thread. Each returns the request, which deletes itself, or null if the result callback has no living owner.
// A code is 0 for success and 100 times an HTTP status that is not 2xx.
namespace Zuz::Net {

using BufferResultCallBack =
    CZuzFunction<void(int code, QMap<QString, QString>& headers, QByteArray& body, const QString& error)>;
using FileResultCallBack = CZuzFunction<void(int code, const QString& path, const QString& error)>;
using ProgressCallBack = CZuzFunction<void(qint64 received, qint64 total)>;

// 10000 for no reply or a cut one.
CZuzNetworkRequest* DownLoadFileToBuffer(const QString& url, BufferResultCallBack callBack);

// An empty path makes a file in the temporary folder. 1100 for a 2xx reply that left no file; 100 times the toolkit's
// error number for no reply.
CZuzNetworkRequest* DownLoadFileToPath(const QString& url, const QString& path, FileResultCallBack callBackForResult,
                                       ProgressCallBack callBackForProcess = {});

// Requests for one URL and path share a download. The toolkit's error number, or 99, for a 2xx reply that left no
// file; 10000 for no reply.
CZuzNetworkRequest* DownLoadFileToPathByQueue(const QString& url, const QString& path,
                                              FileResultCallBack callBackForResult,
                                              ProgressCallBack callBackForProcess = {});
// `pHost` owns a result callback. The download stops when its last requester has cancelled.
void CancelDownLoadFileToPathByQueue(QPointer<QObject> pHost, CZuzNetworkRequest* req);

}  // namespace Zuz::Net
