#pragma once

#include <QString>

namespace platform::preview {

enum class DocumentKind { kNone, kKeynote, kPages };

// What libetonyek makes of the file: a Keynote or Pages document (a folder package or its zip), or none. Reads the
// file.
DocumentKind DetectDocumentKind(const QString& path);

}  // namespace platform::preview
