#pragma once

#include <QString>
#include <functional>

class CCoreControllerBase;

// Calls of the service's web CGIs. Main thread, and so are the callbacks.
namespace Zuz::Net {

struct NetErrorInfo {
  int errorCode = 0;  // 0 for a status from 200 to 299.
  int httpCode = 0;   // 0 when no status came back.
  QString errorString;
};

using WebCGICallBack = std::function<void(NetErrorInfo, const QString& reply)>;

// 0 for a status from 200 to 299, 10000 for none, else a hundred times the status.
int TransformHttpCodeToErrorCode(int status);

// False when the rate limit refused the call.
bool CallWebCGI(CCoreControllerBase* caller, QString url, WebCGICallBack callback, bool headOnly = false,
                bool qualitySample = true);
// False when the caller is null.
bool CallWebCGIPostVersion(CCoreControllerBase* caller, QString url, QString form, WebCGICallBack callback,
                           bool traceRequest = true, bool logRequest = true, bool qualitySample = true);

}  // namespace Zuz::Net
