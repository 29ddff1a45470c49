/*
 * Tests format detection, conversion, page drawing and the view, with a real LibreOffice and a
 * display. The suite writes a three-slide Keynote file once; ConvertedPdf converts it on first use
 * and shares the PDF with the tests that only read it. The failure tests put small shell scripts
 * or missing programs in the converter's place. Command-line poppler tools serve as an outside
 * measure of the PDF's text and look.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "platform/preview/conversion.h"
#include "platform/preview/format.h"
#include "platform/preview/pdf_pages.h"
#include "platform/preview/tests/fixture/keynote_fixture.h"
#include "platform/preview/view.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

namespace platform::preview {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// LibreOffice makes its profile afresh on every run, which takes a while on a busy machine.
constexpr auto kConversionPatience = 5min;
const std::vector<std::string> kSlides = {"Slide one", "Slide two", "Slide three"};

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

fs::path WriteBytes(const fs::path& file, const std::string& bytes) {
  test_support::WriteFile(file, bytes);
  return file;
}

// One conversion of the three-slide fixture serves every test that needs a PDF.
class PreviewTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = &test_support::StartQtOnDisplay();
    folder_ = new fs::path(test_support::ProgramHome() / "fixture");
    preview_test::WriteKeynote(*folder_ / "three slides.key", kSlides);
  }
  static void TearDownTestSuite() { delete folder_; }

  static fs::path Keynote() { return *folder_ / "three slides.key"; }

  // The PDF of the fixture, kept for the whole program.
  static fs::path ConvertedPdf() {
    // A static local, so the conversion runs on the first call and later calls get the same path.
    static const fs::path pdf = [] {
      Conversion conversion({.time_limit = kConversionPatience});
      std::optional<Conversion::Outcome> outcome;
      QObject::connect(&conversion, &Conversion::finished, [&](Conversion::Outcome o) { outcome = o; });
      conversion.Start(Q(Keynote()));
      // The wait outlasts the converter's own limit by 10 s, so that a timeout shows up as
      // kTimedOut and not as a missing outcome.
      EXPECT_TRUE(test_support::WaitFor([&] { return outcome.has_value(); }, kConversionPatience + 10s));
      EXPECT_EQ(outcome, Conversion::Outcome::kDone);
      // Copied out because the conversion deletes its temporary folder at the end of this lambda.
      const fs::path kept = *folder_ / "three slides.pdf";
      fs::copy_file(conversion.pdf().toStdString(), kept, fs::copy_options::overwrite_existing);
      return kept;
    }();
    return pdf;
  }

  // Runs one conversion and holds it to its promise: one outcome, and not from inside Start. If
  // none arrives, the wait has already failed the test and kFailed merely fills the return value.
  static Conversion::Outcome Convert(const fs::path& source, Conversion::Options options) {
    Conversion conversion(options);
    std::optional<Conversion::Outcome> outcome;
    QObject::connect(&conversion, &Conversion::finished, [&](Conversion::Outcome o) {
      EXPECT_FALSE(outcome.has_value()) << "a second outcome";
      outcome = o;
    });
    conversion.Start(Q(source));
    EXPECT_FALSE(outcome.has_value()) << "the outcome must come later, not inside Start";
    EXPECT_TRUE(test_support::WaitFor([&] { return outcome.has_value(); }, kConversionPatience + 10s));
    // Gives a second outcome the chance to arrive and fail the check in the handler.
    test_support::ProcessEvents();
    return outcome.value_or(Conversion::Outcome::kFailed);
  }

  static fs::path* folder_;
  static test_support::Display* display_;
};

fs::path* PreviewTest::folder_ = nullptr;
test_support::Display* PreviewTest::display_ = nullptr;

// The name ends in .key in each case, so the content has to decide. The first third of a zip lacks
// the directory at its end, which makes it unreadable.
TEST_F(PreviewTest, TellsKeynoteAndPagesFromOtherFiles) {
  const fs::path home = test_support::Home();
  std::string zip = test_support::ReadFile(Keynote());
  const struct {
    fs::path file;
    DocumentKind kind;
  } cases[] = {
      {Keynote(), DocumentKind::kKeynote},
      {WriteBytes(home / "text.key", "Only some text, which LibreOffice would print.\n"), DocumentKind::kNone},
      {WriteBytes(home / "cut.key", zip.substr(0, zip.size() / 3)), DocumentKind::kNone},
      {WriteBytes(home / "empty.key", ""), DocumentKind::kNone},
      {home / "missing.key", DocumentKind::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectDocumentKind(Q(c.file)), c.kind) << c.file;
}

TEST_F(PreviewTest, ConvertsEverySlideInOrder) {
  const fs::path pdf = ConvertedPdf();
  const std::string info = test_support::RunCommand({"pdfinfo", pdf.string()}).output;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  // One page of text at a time shows the order as well: page 2 has to hold kSlides[1].
  for (int page = 1; page <= 3; ++page) {
    const auto text = test_support::RunCommand(
        {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"});
    EXPECT_NE(text.output.find(kSlides[page - 1]), std::string::npos) << "page " << page << ": " << text.output;
  }
}

TEST_F(PreviewTest, ReportsMissingFailingAndSlowConverters) {
  const fs::path home = test_support::Home();
  // With exec the shell becomes the sleep, so killing the process leaves no child behind. Its 600
  // s are far beyond the 300 ms limit.
  const fs::path slow = WriteBytes(home / "slow-office", "#!/bin/sh\nexec sleep 600\n");
  // Start reports kNoConverter for a program that is not executable, which would hide the outcome
  // meant here.
  fs::permissions(slow, fs::perms::owner_all);
  const fs::path silent = WriteBytes(home / "silent-office", "#!/bin/sh\nexit 0\n");
  fs::permissions(silent, fs::perms::owner_all);
  // A bare name is looked for in $PATH and a full path is taken as it is; "false" starts but exits
  // with 1.
  const struct {
    Conversion::Options options;
    Conversion::Outcome outcome;
  } cases[] = {
      {{.program = "no-such-office-program"}, Conversion::Outcome::kNoConverter},
      {{.program = Q(home / "not-there")}, Conversion::Outcome::kNoConverter},
      {{.program = "false"}, Conversion::Outcome::kFailed},
      {{.program = Q(silent)}, Conversion::Outcome::kFailed},  // Exits 0 and writes nothing.
      {{.program = Q(slow), .time_limit = 300ms}, Conversion::Outcome::kTimedOut},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(Keynote(), c.options), c.outcome) << c.options.program.toStdString();
}

TEST_F(PreviewTest, DrawsAFittedPageLikePdftoppm) {
  const fs::path pdf = ConvertedPdf();
  const auto pages = PdfPages::Open(Q(pdf));
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->count(), 3);
  // Indexes count from 0, so 3 is one past the last page.
  EXPECT_TRUE(pages->Render(3, {400, 400}).isNull());
  // The slide is 4:3, so a wide box is filled in height.
  const QImage drawn = pages->Render(1, {900, 300}).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(drawn.height(), 300);
  EXPECT_NEAR(drawn.width(), 400, 1);

  const fs::path stem = test_support::Home() / "reference";
  // pdftoppm counts from 1, so its page 2 is index 1. It is scaled to the drawn size, as the
  // pixels are compared one by one.
  test_support::RunCommand({"pdftoppm", "-f", "2", "-l", "2", "-singlefile", "-png", "-scale-to-x",
                            std::to_string(drawn.width()), "-scale-to-y", "300", pdf.string(), stem.string()});
  const QImage reference = QImage(Q(stem) + ".png").convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(reference.size(), drawn.size());
  int64_t difference = 0;
  int dark = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb a = drawn.pixel(x, y);
      const QRgb b = reference.pixel(x, y);
      difference += std::abs(qGray(a) - qGray(b));
      dark += qGray(b) < 128;
    }
  }
  // Two blank images would agree as well, so the reference must have some dark text.
  EXPECT_GT(dark, 50) << "the reference shows no text";
  // The mean grey difference per pixel, rounded down: at 400 by 300 the sum must stay below
  // 360000, which leaves room for differing antialiasing.
  EXPECT_LT(difference / (drawn.width() * drawn.height()), 3);
}

TEST_F(PreviewTest, MissingOrBrokenPdfIsRefused) {
  EXPECT_FALSE(PdfPages::Open(Q(test_support::Home() / "none.pdf")));
  EXPECT_FALSE(PdfPages::Open(Q(WriteBytes(test_support::Home() / "bad.pdf", "%PDF-1.4\nnot really\n"))));
}

TEST_F(PreviewTest, ViewTurnsPagesByKeyClickAndWheel) {
  View view;
  view.setWindowTitle("keynote preview");
  view.setGeometry(100, 100, 800, 600);
  view.show();
  view.activateWindow();
  std::vector<View::Status> statuses;
  // Connected before Open, which emits kLoading before it returns.
  QObject::connect(&view, &View::statusChanged, [&](View::Status s) { statuses.push_back(s); });
  view.Open(Q(Keynote()));
  EXPECT_EQ(view.status(), View::Status::kLoading);
  EXPECT_FALSE(view.message().isEmpty());
  ASSERT_TRUE(test_support::WaitFor([&] { return view.status() != View::Status::kLoading; }, kConversionPatience));
  ASSERT_EQ(view.status(), View::Status::kShowing);
  EXPECT_EQ(statuses, (std::vector{View::Status::kLoading, View::Status::kShowing}));
  EXPECT_EQ(view.pageCount(), 3);
  EXPECT_EQ(view.currentPage(), 0);
  // Keys go to the active window, so the presses below must wait for it.
  ASSERT_TRUE(test_support::WaitFor([&] { return view.isActiveWindow(); }));
  fs::create_directories("/tmp/shots/board2");
  view.grab().save("/tmp/shots/board2/keynote-preview.png");

  const QPoint centre = view.mapToGlobal(view.rect().center());
  // Input reaches the view through the display and takes a while, so the page is waited for.
  const auto at = [&](int page) { return test_support::WaitFor([&] { return view.currentPage() == page; }); };
  display_->PressKey("Right");
  EXPECT_TRUE(at(1));
  display_->Click(centre.x(), centre.y());
  EXPECT_TRUE(at(2));
  display_->PressKey("Right");  // Past the last page nothing turns.
  display_->Click(centre.x(), centre.y(), test_support::Display::Button::kWheelUp);
  EXPECT_TRUE(at(1));
  display_->Click(centre.x(), centre.y(), test_support::Display::Button::kWheelDown);
  EXPECT_TRUE(at(2));
  display_->PressKey("Left");
  display_->PressKey("Left");
  EXPECT_TRUE(at(0));
  display_->PressKey("Left");
  display_->PressKey("End");
  EXPECT_TRUE(at(2));
}

TEST_F(PreviewTest, ViewSaysWhyAFileCannotBeShown) {
  std::string zip = test_support::ReadFile(Keynote());
  const fs::path damaged = WriteBytes(test_support::Home() / "damaged.key", zip.substr(0, zip.size() / 2));
  View bad;
  bad.Open(Q(damaged));
  // No waiting here: DetectDocumentKind refuses the file inside Open, before a conversion exists.
  EXPECT_EQ(bad.status(), View::Status::kBadFile);
  EXPECT_EQ(bad.currentPage(), -1);
  EXPECT_NE(bad.message().indexOf("damaged"), -1);

  View lacking(nullptr, {.program = "no-such-office-program"});
  lacking.Open(Q(Keynote()));
  // The missing program is found in Start but reported from the event loop, so this one has to
  // wait.
  ASSERT_TRUE(test_support::WaitFor([&] { return lacking.status() != View::Status::kLoading; }));
  EXPECT_EQ(lacking.status(), View::Status::kNoConverter);
  EXPECT_NE(lacking.message().indexOf("LibreOffice"), -1);
  EXPECT_EQ(lacking.pageCount(), 0);
}

}  // namespace
}  // namespace platform::preview
