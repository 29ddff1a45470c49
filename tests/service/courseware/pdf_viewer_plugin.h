#pragma once

#include <string>

#include "tests/service/local_service.h"

namespace service {

// Lists the PDF viewer plug-in "ZuzPdfViewer", packed at build time from Debian's viewer with "viewer.html" at its
// root, among the client's plugins.
class PdfViewerPlugin {
 public:
  static constexpr char kName[] = "ZuzPdfViewer";
  static constexpr int kVersion = 1;

  explicit PdfViewerPlugin(LocalService& service);

  static const std::string& Archive();
};

}  // namespace service
