/*
 * Lists the plug-in with its archive, which is read from the build's PDF_VIEWER_ARCHIVE path once
 * and then shared by later calls.
 */
#include "tests/service/courseware/pdf_viewer_plugin.h"

#include "tests/service/delivery/plugins.h"
#include "tests/support/home.h"

namespace service {

PdfViewerPlugin::PdfViewerPlugin(LocalService& service) { service.Use<Plugins>().Publish(kName, kVersion, Archive()); }

const std::string& PdfViewerPlugin::Archive() {
  static const std::string archive = test_support::ReadFile(PDF_VIEWER_ARCHIVE);
  return archive;
}

}  // namespace service
