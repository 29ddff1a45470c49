#include "tests/service/courseware/presentation_converter.h"

#include <algorithm>
#include <map>
#include <ranges>
#include <regex>
#include <vector>

#include "tests/service/courseware/h5_package.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace service {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// LibreOffice makes its profile afresh on a first run, which takes a while on a busy machine.
constexpr auto kOfficeLimit = 4min;
constexpr auto kToolLimit = 2min;
constexpr int kPageWidth = 1280;
constexpr int kThumbnailWidth = 200;

// Runs a tool to its end within the limit; its error output when it fails.
std::optional<std::string> Run(const test_support::Command& command, std::chrono::milliseconds limit,
                               const fs::path& directory, std::string* output = nullptr) {
  test_support::ProcessOptions options;
  options.directory = directory;
  const test_support::ChildProcess child(command, options);
  const auto status = child.Wait(limit);
  if (!status) return command[0] + " did not end in time";
  if (*status != 0) return command[0] + " ended with " + std::to_string(*status) + ": " + child.Errors();
  if (output) *output = child.Output();
  return std::nullopt;
}

// The files the tool wrote with the prefix, in page order: pdftoppm pads the numbers to one width.
std::vector<fs::path> Pictures(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix + "-") && name.ends_with(".png")) pictures.push_back(entry.path());
  }
  std::ranges::sort(pictures);
  return pictures;
}

std::string XmlDecoded(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::char_traits<char>::length(entity), character);
  }
  return text;
}

// The texts between each opening and the following closing tag, in order. Plain searching, as a regular expression
// over a whole part would recurse once a character.
std::vector<std::string> Elements(const std::string& xml, const std::string& open, const std::string& close) {
  std::vector<std::string> found;
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
    const size_t end = xml.find(close, at + open.size());
    if (end == std::string::npos) break;
    found.push_back(xml.substr(at + open.size(), end - at - open.size()));
    at = end + close.size();
  }
  return found;
}

// A PPTX is a zip of XML parts; unzip reads them, so that the service shares no archive code with the client.
class PptxParts {
 public:
  explicit PptxParts(fs::path file) : file_(std::move(file)) {
    std::string listing;
    if (Run({"unzip", "-Z1", file_.string()}, kToolLimit, file_.parent_path(), &listing)) return;
    static const std::regex kSlide(R"(^ppt/slides/slide(\d+)\.xml$)");
    std::map<int, std::string> slides;
    for (const auto line : std::views::split(listing, '\n')) {
      const std::string name(line.begin(), line.end());
      if (std::smatch match; std::regex_match(name, match, kSlide)) slides[std::stoi(match[1])] = name;
    }
    for (auto& [number, name] : slides) slides_.push_back(std::move(name));
  }

  size_t SlideCount() const { return slides_.size(); }

  // Effects that start on a click, each of which is one step of the page.
  int StepsOf(size_t slide) const {
    const std::string xml = Part(slides_[slide]);
    int steps = 0;
    for (size_t at = xml.find("nodeType=\"clickEffect\""); at != std::string::npos;
         at = xml.find("nodeType=\"clickEffect\"", at + 1))
      ++steps;
    return steps;
  }

  // The text of the notes page: its body placeholder's, or that of its plain text boxes, a line per paragraph. The
  // slide's picture, numbers, headers and footers are no part of it.
  std::string NoteOf(size_t slide) const {
    const std::string& name = slides_[slide];
    const std::string relations = Part("ppt/slides/_rels/" + name.substr(name.rfind('/') + 1) + ".rels");
    static const std::regex kNotes(R"re(Target="\.\./notesSlides/(notesSlide\d+\.xml)")re");
    std::smatch match;
    if (!std::regex_search(relations, match, kNotes)) return {};
    const std::string notes = Part("ppt/notesSlides/" + match[1].str());
    std::string body;
    std::string boxes;
    for (const std::string& xml : Elements(notes, "<p:sp>", "</p:sp>")) {
      if (xml.find("<p:ph type=\"body\"") != std::string::npos) {
        body += TextOf(xml);
      } else if (xml.find("<p:ph") == std::string::npos) {
        const std::string text = TextOf(xml);
        if (!text.empty()) boxes += (boxes.empty() ? "" : "\n") + text;
      }
    }
    return body.empty() ? boxes : body;
  }

 private:
  std::string Part(const std::string& name) const {
    std::string contents;
    Run({"unzip", "-p", file_.string(), name}, kToolLimit, file_.parent_path(), &contents);
    return contents;
  }

  static std::string TextOf(const std::string& shape) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : Elements(shape, "<a:p>", "</a:p>")) {
      std::string line;
      for (const std::string& run : Elements(paragraph, "<a:t>", "</a:t>")) line += XmlDecoded(run);
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
  }

  fs::path file_;
  std::vector<std::string> slides_;
};

}  // namespace

std::optional<ConvertedPresentation> ConvertPresentation(const fs::path& presentation, const std::string& title,
                                                         const fs::path& work, std::string& failure) {
  fs::create_directories(work / "pdf");
  const std::string profile = "file://" + (work / "office-profile").string();
  if (auto error = Run({"soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore", "--nolockcheck",
                        "--convert-to", "pdf", "--outdir", (work / "pdf").string(), presentation.string()},
                       kOfficeLimit, work)) {
    failure = *error;
    return std::nullopt;
  }
  ConvertedPresentation converted;
  converted.pdf = work / "pdf" / (presentation.stem().string() + ".pdf");
  if (!fs::exists(converted.pdf)) {
    failure = "LibreOffice printed no PDF";
    return std::nullopt;
  }

  fs::create_directories(work / "pictures");
  for (const auto& [prefix, width] : {std::pair("page", kPageWidth), std::pair("thumbnail", kThumbnailWidth)}) {
    if (auto error = Run({"pdftoppm", "-png", "-scale-to-x", std::to_string(width), "-scale-to-y", "-1",
                          converted.pdf.string(), (work / "pictures" / prefix).string()},
                         kToolLimit, work)) {
      failure = *error;
      return std::nullopt;
    }
  }
  const auto pages = Pictures(work / "pictures", "page");
  const auto thumbnails = Pictures(work / "pictures", "thumbnail");
  if (pages.empty() || pages.size() != thumbnails.size()) {
    failure = "pdftoppm drew no pages";
    return std::nullopt;
  }

  // Notes and steps come from a PPTX's own parts, slide by slide in the order the PDF has them.
  std::optional<PptxParts> parts;
  if (presentation.extension() == ".pptx") parts.emplace(presentation);
  std::vector<H5Slide> slides;
  for (size_t page = 0; page < pages.size(); ++page) {
    H5Slide slide;
    slide.png = test_support::ReadFile(pages[page]);
    slide.thumbnail = test_support::ReadFile(thumbnails[page]);
    if (parts && page < parts->SlideCount()) {
      slide.note = parts->NoteOf(page);
      slide.steps = parts->StepsOf(page);
    }
    slides.push_back(std::move(slide));
  }
  const fs::path folder = work / "package";
  WriteH5Package(folder, title, slides);
  converted.package = work / "package.zip";
  if (auto error = Run({"zip", "-q", "-r", converted.package.string(), "."}, kToolLimit, folder)) {
    failure = *error;
    return std::nullopt;
  }
  converted.pages = static_cast<int>(pages.size());
  return converted;
}

}  // namespace service
