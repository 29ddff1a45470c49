#pragma once

#include <QNetworkCookie>
#include <QNetworkRequest>

// What all HTTP requests of the client share. Main thread, unless noted.
namespace Zuz::Net {

// Whether login cookies may go there: the deployment's hosts and their sub-domains. Any thread.
bool IsServiceUrl(const QUrl& url);

// Appends the login cookies to the list and to the text of a "Cookie" header. False without a login controller.
bool GenerateCookies(QList<QNetworkCookie>& cookies, QString& text);
QString GetNetWorkUserAgent(const QString& url);

// A request with the user agent and the transport security that the URL calls for.
QNetworkRequest MakeRequest(const QString& url);
// Adds the login's keys if the request goes to the service. False without a login controller.
bool AddLoginCookies(QNetworkRequest& request);
// Names the application's domain as "Host" and "Referer".
void AddSiteHeaders(QNetworkRequest& request);

QString DecodeBody(const QByteArray& body, bool gbk);
// A URL, a form or JSON text as it may be logged: the values of tickets, signatures and tokens become "***".
QString MaskSecrets(QString text);

}  // namespace Zuz::Net
