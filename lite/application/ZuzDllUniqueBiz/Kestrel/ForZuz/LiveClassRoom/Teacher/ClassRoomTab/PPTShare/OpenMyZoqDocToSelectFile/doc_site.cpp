#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/OpenMyZoqDocToSelectFile/doc_site.h"

#include <QStringList>
#include <QUrl>

namespace ZoqDocSite {

namespace {

// A document's path is "/<kind>/<id>", and every kind of the site is three letters or more.
constexpr int kShortestKind = 3;
constexpr int kShortestDocId = 12;
// A saved part this short is the tail of the text, not a damaged cookie.
constexpr int kShortestDamagedPart = 2;

}  // namespace

Recognised RecogniseDocument(const QString& text, const QString& host) {
  const QUrl url(text, QUrl::StrictMode);
  Recognised result;
  if (!url.isValid() || host.isEmpty() || url.host().compare(host, Qt::CaseInsensitive) != 0) return result;
  result.onSite = true;
  const QString path = url.path(QUrl::FullyEncoded);
  const int slash = path.indexOf('/', 1 + kShortestKind);
  if (!path.startsWith('/') || slash < 0) return result;
  const QString candidate = path.mid(slash + 1).section('/', 0, 0);
  if (candidate.size() >= kShortestDocId) result.docId = candidate;
  return result;
}

std::vector<Cookie> ParseSavedCookies(const QString& saved, int* dropped) {
  std::vector<Cookie> cookies;
  int bad = 0;
  for (const QString& part : saved.split(';', Qt::KeepEmptyParts)) {
    const int equals = part.indexOf('=');
    if (equals < 0) {
      if (part.size() >= kShortestDamagedPart) ++bad;
      continue;
    }
    cookies.push_back({part.left(equals).toStdString(), part.mid(equals + 1).toStdString()});
  }
  if (dropped) *dropped = bad;
  return cookies;
}

QString FormatCookies(const std::vector<Cookie>& cookies) {
  QString text;
  for (const Cookie& cookie : cookies)
    text += QString::fromStdString(cookie.name) + '=' + QString::fromStdString(cookie.value) + ';';
  return text;
}

}  // namespace ZoqDocSite
