#pragma once

#include <QString>
#include <string>
#include <vector>

// What the document picker reads from the document site's addresses and keeps of its cookies. Any thread.
namespace ZoqDocSite {

struct Cookie {
  std::string name;
  std::string value;
};

// The id of the document that a page of the site at `host` shows: the path's second segment, which is at least
// twelve characters long. Empty for a page of the site that shows no document.
struct Recognised {
  bool onSite = false;  // False for an address of another host; then the page says nothing about the choice.
  QString docId;
};
Recognised RecogniseDocument(const QString& url, const QString& host);

// "a=1;b=2;" as saved. A part without "=" is dropped; `dropped` counts those of two characters or more, which
// cannot be the empty or one-letter rest of a cut-off text. A value keeps every "=" after the first.
std::vector<Cookie> ParseSavedCookies(const QString& saved, int* dropped = nullptr);
QString FormatCookies(const std::vector<Cookie>& cookies);

}  // namespace ZoqDocSite
