#pragma once

#include <QString>

// The addresses of the online-document service's slides. Its host is the deployment's `document_host`; the paths are
// the service's own. Any thread.
namespace ZoqDocUrls {

// The id of a slide document's address "https://<host>/slide/<id>...", or empty. Only the parsed host counts, so an
// address that merely mentions the host elsewhere names no document. An id has at least six letters or digits.
QString DocIdOf(const QString& url);
// The service's player for a document; `seq` tells one load of the player from the next.
QString PlayerUrl(const QString& docId, int seq);
bool IsPlayerUrl(const QString& url);
// The page the service shows instead of a document that needs its login.
bool IsBlankPage(const QString& url);
// The PDF viewer plug-in's page.
bool IsPdfViewerUrl(const QString& url);

}  // namespace ZoqDocUrls
