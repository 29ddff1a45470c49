/*
 * Builds a flat OpenDocument presentation as one XML string and has LibreOffice convert it to
 * PPTX. Each slide adds a fill style to one string and a page using that style to another, because
 * styles must stand ahead of the body in the document. The conversion happens in a working folder
 * beside the target, which is removed once the result has been moved out.
 */
#include "tests/service/courseware/sample_presentation.h"

#include "tests/service/core/text.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace service {

namespace {

namespace fs = std::filesystem;

// Paragraphs, a line each.
std::string Paragraphs(const std::string& text) {
  std::string paragraphs;
  size_t start = 0;
  // The comparison is <= so that the text after the last break counts too: "a\n" gives "a" and an
  // empty paragraph, and an empty text gives one empty paragraph.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    paragraphs += "<text:p>" + MarkupEscaped(text.substr(start, end - start)) + "</text:p>";
    start = end + 1;
  }
  return paragraphs;
}

}  // namespace

fs::path WriteSamplePptx(const fs::path& file, const std::vector<SampleSlide>& slides) {
  std::string styles;
  std::string pages;
  for (size_t index = 0; index < slides.size(); ++index) {
    // The index keeps style names unique even when two slides share a colour.
    const std::string style = "fill" + std::to_string(index);
    styles += R"(<style:style style:name=")" + style +
              R"(" style:family="graphic"><style:graphic-properties )"
              R"(draw:fill="solid" draw:fill-color=")" +
              slides[index].colour + R"(" draw:stroke="none"/></style:style>)";
    // The rectangle has the page layout's own size, 28 by 21 cm, so the fill covers the whole 4:3
    // page.
    pages += R"(<draw:page draw:name="page)" + std::to_string(index + 1) +
             R"(" draw:master-page-name="Default">)"
             R"(<draw:rect draw:style-name=")" +
             style + R"(" svg:x="0cm" svg:y="0cm" svg:width="28cm" svg:height="21cm"/>)";
    if (!slides[index].note.empty()) {
      pages += R"(<presentation:notes><draw:frame presentation:class="notes" svg:x="2cm" svg:y="12cm" )"
               R"(svg:width="17cm" svg:height="10cm"><draw:text-box>)" +
               Paragraphs(slides[index].note) + "</draw:text-box></draw:frame></presentation:notes>";
    }
    pages += "</draw:page>";
  }
  const std::string document =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
      R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
      R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
      R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
      R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
      R"(xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" office:version="1.2" )"
      R"(office:mimetype="application/vnd.oasis.opendocument.presentation"><office:automatic-styles>)"
      R"(<style:page-layout style:name="Layout"><style:page-layout-properties fo:margin-top="0cm" )"
      R"(fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="28cm" )"
      R"(fo:page-height="21cm"/></style:page-layout>)" +
      styles +
      R"(</office:automatic-styles><office:master-styles><style:master-page style:name="Default" )"
      R"(style:page-layout-name="Layout"/></office:master-styles><office:body><office:presentation>)" +
      pages + "</office:presentation></office:body></office:document>";

  // For "deck.pptx" this is "deck.making" in the same folder, which lets the later rename work
  // without crossing file systems.
  const fs::path work = file.parent_path() / (file.stem().string() + ".making");
  const fs::path source = work / (file.stem().string() + ".fodp");
  test_support::WriteFile(source, document);
  // A profile of its own keeps this run apart from any other LibreOffice that is open. The path
  // goes into a file URL, so it has to be absolute.
  test_support::OutputOf({"soffice", "-env:UserInstallation=file://" + (work / "profile").string(), "--headless",
                          "--norestore", "--convert-to", "pptx", "--outdir", work.string(), source.string()});
  // LibreOffice names its output after the source's stem. If it wrote none, rename throws here and
  // the working folder stays.
  fs::rename(work / (file.stem().string() + ".pptx"), file);
  fs::remove_all(work);
  return file;
}

}  // namespace service
