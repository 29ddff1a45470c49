/*
 * Builds the service's addresses and recognises them again. Document, player and blank page are
 * told by the parsed host first and then by the path, while the PDF viewer is known by a mark in
 * the text, whatever the host.
 */
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ZoqDocPPT/zoq_doc_urls.h"

#include <QUrl>
#include <QUrlQuery>

#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace ZoqDocUrls {

namespace {

constexpr char kSlidePath[] = "/slide/";
constexpr char kPlayerPath[] = "/meetingroom/slide/player";
constexpr char kBlankPath[] = "/blankpage";
constexpr char kPdfViewerMark[] = "ZuzPdfViewer";
constexpr int kShortestId = 6;

bool OnDocumentHost(const QUrl& url) {
  return url.isValid() && url.host().compare(Zuz::Hosts::DocumentHost(), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Reads letters and digits after "/slide/" up to the first other character. "/slide/abc123?x=1"
// gives "abc123", as the query is not part of the path; "/slide/abc12" is one short and gives
// nothing.
QString DocIdOf(const QString& text) {
  const QUrl url(text);
  QString id;
  const QString path = url.path();
  if (OnDocumentHost(url) && path.startsWith(kSlidePath, Qt::CaseInsensitive)) {
    const int start = int(std::char_traits<char>::length(kSlidePath));
    int end = start;
    while (end < path.size() && path[end].isLetterOrNumber()) ++end;
    if (end - start >= kShortestId) id = path.mid(start, end - start);
  }
  ZUZ_INFO("url({}),docid({})", text, id);
  return id;
}

QString PlayerUrl(const QString& docId, int seq) {
  QUrl url;
  url.setScheme("https");
  url.setHost(Zuz::Hosts::DocumentHost());
  url.setPath(kPlayerPath);
  QUrlQuery query;
  query.addQueryItem("sceneSource", "tobplayer");
  query.addQueryItem("hideToolbar", "1");
  query.addQueryItem("docId", docId);
  query.addQueryItem("seq", QString::number(seq));
  url.setQuery(query);
  return url.toString(QUrl::FullyEncoded);
}

// The path has to match whole and in the same case, and there must be a query, as in the addresses
// PlayerUrl builds.
bool IsPlayerUrl(const QString& text) {
  const QUrl url(text);
  return OnDocumentHost(url) && url.path() == kPlayerPath && url.hasQuery();
}

bool IsBlankPage(const QString& text) {
  const QUrl url(text);
  return OnDocumentHost(url) && url.path().startsWith(kBlankPath);
}

// A mark at the very start of the text, position 0, does not count.
bool IsPdfViewerUrl(const QString& url) { return url.indexOf(kPdfViewerMark) > 0; }

}  // namespace ZoqDocUrls
