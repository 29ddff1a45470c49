// The first byte chooses what the input is: the package's ids file, its extension file, or a page message (the name
// up to the first line feed, then its argument) to a package of each version.

#include <QApplication>
#include <filesystem>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "tests/support/home.h"

namespace {

// Picked by index modulo 8, so the divisor in the entry point has to follow the length of this
// list.
const char* const kMessages[] = {
    "H5PPT_OnSlideChange",
    "H5PPT_OnStepChange",
    "H5PPT_OnSlideOrStepChange",
    "RUZ_H5PPT_getCurrentSlideIndex",
    "RUZ_H5PPT_getCurrentSlideAndStepIndex",
    "RUZ_H5PPT_getTotalSlideNumber",
    "RUZ_H5PPT_getPPTTitle",
    "RUZ_H5PPT_getAnnotation",
};

// Made on the first call and then reused by every input of the process. The process id in the name
// keeps parallel runs out of each other's files.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    const auto made = std::filesystem::temp_directory_path() / ("h5_fuzz_" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  [[maybe_unused]] static QApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::filesystem::path folder = Folder();
  const QString page = QString::fromStdString((folder / "index.html").string());
  // The folder outlives the input, so files written for the previous one would otherwise be read
  // again here.
  std::filesystem::remove(folder / "ids.js");
  std::filesystem::remove(folder / "extension.js");

  const int choice = data[0] % 4;
  if (choice == 0) {
    test_support::WriteFile(folder / "ids.js", text);
    test_support::WriteFile(folder / "info.json", R"({"version":2})");
  } else if (choice == 1) {
    // Fixed, well-formed ids leave the extension file as the only part that the input controls.
    test_support::WriteFile(folder / "ids.js", R"(window.IDS = {"1":5,"2":6,"3":7})");
    test_support::WriteFile(folder / "info.json", R"({"version":1})");
    test_support::WriteFile(folder / "extension.js", text);
  }
  CH5PPTWebPageLogic logic(nullptr, 0);
  logic.ParseH5PPTPages(page);
  if (choice >= 2) {
    const size_t end = text.find('\n');
    // Without a line feed `end` is npos, so the whole text becomes the name and the argument stays
    // empty. "A\nB" gives name "A" and argument "B".
    const std::string name = text.substr(0, end);
    const std::string args = end == std::string::npos ? std::string() : text.substr(end + 1);
    // Each version gets its files written again and a new logic object, so nothing that a message
    // changed in one carries over to the next.
    for (int version = 0; version <= 2; ++version) {
      test_support::WriteFile(folder / "ids.js", R"(window.IDS = {"1":5,"2":6,"3":7})");
      test_support::WriteFile(folder / "info.json", R"({"version":)" + std::to_string(version) + "}");
      CH5PPTWebPageLogic versioned(nullptr, 0);
      versioned.ParseH5PPTPages(page);
      const QString argument = QString::fromStdString(args);
      // The low two bits already chose the case, so the bits above them pick the message: byte 7
      // gives case 3 and entry 1, "H5PPT_OnStepChange". In that case the whole text is the
      // argument, line feeds included.
      const QString chosen = choice == 2 ? QString::fromStdString(name) : kMessages[data[0] / 4 % 8];
      versioned.OnWebKitJSInvoke_Internal(chosen, choice == 2 ? argument : QString::fromStdString(text));
      // Whatever the page said, the numbering stays within the lists.
      if (versioned.CurrentPage() > versioned.TotalPages() && versioned.TotalPages()) abort();
    }
  }
  logic.FlushIds();
  logic.FlushExtension();
  return 0;
}
