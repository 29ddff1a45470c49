/*
 * Tells Keynote and Pages documents from everything else by asking libetonyek, not by the ending
 * of the file name. The path is opened as a directory or file stream, the library rates it, and
 * only its highest confidence lets the reported type through. A missing path, a weaker rating or
 * an exception gives kNone.
 */
#include "platform/preview/format.h"

#include <libetonyek/libetonyek.h>
#include <librevenge-stream/librevenge-stream.h>
#include <QFileInfo>
#include <memory>

namespace platform::preview {

DocumentKind DetectDocumentKind(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return DocumentKind::kNone;
  const QByteArray native = QFile::encodeName(info.absoluteFilePath());
  std::unique_ptr<librevenge::RVNGInputStream> input;
  if (info.isDir()) {
    input = std::make_unique<librevenge::RVNGDirectoryStream>(native.constData());
  } else {
    input = std::make_unique<librevenge::RVNGFileStream>(native.constData());
  }
  libetonyek::EtonyekDocument::Type type = libetonyek::EtonyekDocument::TYPE_UNKNOWN;
  // The library reads untrusted archives; whatever it throws means it cannot read this one.
  try {
    if (libetonyek::EtonyekDocument::isSupported(input.get(), &type) !=
        libetonyek::EtonyekDocument::CONFIDENCE_EXCELLENT) {
      return DocumentKind::kNone;
    }
  } catch (...) {
    return DocumentKind::kNone;
  }
  switch (type) {
    case libetonyek::EtonyekDocument::TYPE_KEYNOTE:
      return DocumentKind::kKeynote;
    case libetonyek::EtonyekDocument::TYPE_PAGES:
      return DocumentKind::kPages;
    // Other types the library may report, such as Numbers, end here too.
    default:
      return DocumentKind::kNone;
  }
}

}  // namespace platform::preview
