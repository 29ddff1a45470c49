#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace service {

// A converted courseware as the conversion packs it: "index.html" (our page, which the client drives), "ids.js",
// "extension.js", "info.json", "slides.js" and the pictures and thumbnails under "data/".
struct H5Slide {
  std::string png;  // The page's picture.
  int steps = 0;    // Animation steps after the page appears.
  std::string note;
  std::string thumbnail;  // A smaller picture for the page list; the page's own when empty.
};

// Ids are 1001, 1002, ... in order.
void WriteH5Package(const std::filesystem::path& folder, const std::string& title, const std::vector<H5Slide>& slides);

}  // namespace service
