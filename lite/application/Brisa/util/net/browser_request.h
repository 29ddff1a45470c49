#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "lite/framework/edubase/base/function.h"

class CCoreControllerBase;

// Requests through the embedded browser's network stack. Main thread, and so are the callbacks.
namespace Zuz::Net {

// The code is the browser's, 0 for success.
using BrowserReplyCallBack = std::function<void(int code, const QString& reply)>;

// An empty body makes a GET, any other a POST. False when the browser is not ready; the callback then never runs.
// The login cookies go along if the URL is the service's.
bool SendHttpRequsetUseCef(CCoreControllerBase* pController, const QString& url, const QString& body,
                           BrowserReplyCallBack callback, bool headersInText);
// The same without cookies.
bool CallWebCGIPostVersionUseCef(CCoreControllerBase* pController, const QString& url, const QString& body,
                                 BrowserReplyCallBack callback);

// Asks for an address that carries the login over to an outside browser.
bool GetRedirectUrl(QPointer<CCoreControllerBase> pController, const QString& document,
                    CZuzFunction<void(bool found, QString url)> callback);

}  // namespace Zuz::Net
