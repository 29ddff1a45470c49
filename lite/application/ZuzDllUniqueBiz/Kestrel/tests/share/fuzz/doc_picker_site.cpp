// The first byte picks the reader: even bytes read the rest as a page address of the document site, odd ones as the
// picker's saved cookies, which must come back unchanged through their own format.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/OpenMyZoqDocToSelectFile/doc_site.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  if (data[0] % 2 == 0) {
    const ZoqDocSite::Recognised page = ZoqDocSite::RecogniseDocument(text, "docs.quillon.test");
    if (!page.onSite && !page.docId.isEmpty()) std::abort();
    if (!page.docId.isEmpty() && (page.docId.size() < 12 || page.docId.contains('/'))) std::abort();
  } else {
    const auto cookies = ZoqDocSite::ParseSavedCookies(text);
    const auto again = ZoqDocSite::ParseSavedCookies(ZoqDocSite::FormatCookies(cookies));
    if (again.size() != cookies.size()) std::abort();
    for (size_t i = 0; i < cookies.size(); ++i) {
      if (again[i].name != cookies[i].name || again[i].value != cookies[i].value) std::abort();
    }
  }
  return 0;
}
