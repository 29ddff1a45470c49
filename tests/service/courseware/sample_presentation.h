#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace service {

struct SampleSlide {
  std::string colour;  // "#RRGGBB", the page's fill.
  std::string note;    // Speaker notes; lines apart by "\n".
};

// A 4:3 PPTX that LibreOffice makes from a presentation written here, as a teacher's file would come: each page
// filled with its colour, with its notes. Throws when LibreOffice fails.
std::filesystem::path WriteSamplePptx(const std::filesystem::path& file, const std::vector<SampleSlide>& slides);

}  // namespace service
