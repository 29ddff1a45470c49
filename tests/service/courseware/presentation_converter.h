#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace service {

// What a conversion makes of one presentation.
struct ConvertedPresentation {
  std::filesystem::path pdf;
  std::filesystem::path package;  // The web courseware, zipped.
  int pages = 0;
};

// Turns a presentation into a web-courseware package as the conversion service does: headless LibreOffice prints
// it to PDF in a private profile, pdftoppm draws each page and its thumbnail, and a PPTX's speaker notes and click
// steps go with its pages. Everything is made in `work`. Nothing when a tool fails or gives no page; `failure` then
// says why. Blocks for as long as LibreOffice takes.
std::optional<ConvertedPresentation> ConvertPresentation(const std::filesystem::path& presentation,
                                                         const std::string& title, const std::filesystem::path& work,
                                                         std::string& failure);

}  // namespace service
