/*
 * Writes a web-courseware folder from finished slides: pictures, the scripts with the slide data,
 * an info file and the start page. The slide ids tie these together, as they key the page data and
 * name the picture files.
 */
#include "tests/service/courseware/h5_package.h"

#include <json/value.h>
#include <json/writer.h>

#include "tests/service/core/text.h"
#include "tests/support/home.h"

namespace service {

namespace {

constexpr unsigned kFirstId = 1001;
constexpr int kPackageVersion = 2;
constexpr char kTitleMark[] = "/*TITLE*/";

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

}  // namespace

void WriteH5Package(const std::filesystem::path& folder, const std::string& title, const std::vector<H5Slide>& slides) {
  // Creates the package folder as well, if it is missing.
  std::filesystem::create_directories(folder / "data");
  Json::Value ids(Json::objectValue);
  Json::Value pages(Json::objectValue);
  for (size_t index = 0; index < slides.size(); ++index) {
    const unsigned id = kFirstId + static_cast<unsigned>(index);
    // Maps the position, counted from 1, to the id: the first slide is "1" with 1001, and its
    // picture is slide1001.png.
    ids[std::to_string(index + 1)] = id;
    pages[std::to_string(id)]["steps"] = slides[index].steps;
    pages[std::to_string(id)]["note"] = slides[index].note;
    test_support::WriteFile(folder / "data" / ("slide" + std::to_string(id) + ".png"), slides[index].png);
    test_support::WriteFile(folder / "data" / ("thmb" + std::to_string(id) + ".png"),
                            slides[index].thumbnail.empty() ? slides[index].png : slides[index].thumbnail);
  }
  test_support::WriteFile(folder / "ids.js", "window.IDS = " + Compact(ids));
  test_support::WriteFile(folder / "extension.js", R"(window.pptExt = {"ppts":[]})");
  test_support::WriteFile(folder / "slides.js", "window.SLIDES = " + Compact(pages));
  Json::Value info;
  info["version"] = kPackageVersion;
  info["title"] = title;
  test_support::WriteFile(folder / "info.json", Compact(info));

  std::string page = test_support::ReadFile(test_support::SourcePath("tests/service/courseware/h5_package/index.html"));
  // The template must contain the mark, or replace throws out_of_range. Only its first occurrence
  // is filled in, with the title escaped for markup.
  page.replace(page.find(kTitleMark), std::char_traits<char>::length(kTitleMark), MarkupEscaped(title));
  test_support::WriteFile(folder / "index.html", page);
}

}  // namespace service
