/*
 * Runs the screen capturer against a virtual display with three plain coloured windows and checks
 * what reaches a preview. The fixture opens the windows back to front, and each test then starts a
 * capture, changes its parameters or the windows, and waits for a known colour at a known point.
 * Pictures and events arrive with a delay, so expected changes are polled for with WaitFor instead
 * of being read once. Most points are chosen where red and blue overlap, because the colour there
 * tells which window was captured.
 */
#include <gtest/gtest.h>

#include "platform/desktop/window_control.h"
#include "rtc/video/tests/preview.h"
#include "tests/support/display.h"
#include "tests/support/home.h"

namespace mistra::video {
namespace {

using test_support::ChildProcess;
using test_support::ColourDistance;
using test_support::WaitFor;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// A red window at (100, 100), whose lower right corner a blue one covers, on a white desktop.
class ScreenShareTest : public testing::Test {
 protected:
  // Parks the pointer in the lower right corner, away from the windows and the sampled points. The
  // members are already built by then, so the windows are open.
  ScreenShareTest() { display_.MovePointer(790, 590); }

  // Starts an xmessage window of one colour and waits until it can be found by its title, which is
  // that colour's name. The colour is also used for text and border, so nothing else shows inside.
  // If no window appears, the test is marked as failed but goes on with id 0.
  uint32_t Open(std::optional<ChildProcess>& process, const std::string& colour, const std::string& geometry) {
    process.emplace(test_support::Command{"xmessage", "-title", colour, "-bg", colour, "-fg", colour, "-bd", colour,
                                          "-bw", "0", "-buttons", "", "-geometry", geometry, " "});
    std::optional<uint32_t> id;
    EXPECT_TRUE(WaitFor([&] { return (id = display_.FindWindow(colour)).has_value(); }));
    return id.value_or(0);
  }

  // Takes the first listed source, which is the display, ahead of the windows. An empty list makes
  // at() throw.
  CaptureParams Display() {
    const auto first = VideoScreenCapturer::GetScreenCaptureSources({}, {}).at(0);
    return {.source = SourceType::kScreenShare, .captures_screen = true, .source_id = std::stoull(first.sourceId)};
  }
  CaptureParams RedWindow() {
    return {.source = SourceType::kScreenShare, .captures_screen = false, .source_id = red_};
  }

  // Whether the preview comes to have this width, and this colour at a point.
  testing::AssertionResult Shows(int width, int x, int y, uint32_t colour) {
    const test_support::Image& picture = preview_.Look().picture;
    // The width is compared first, so the point is looked up only in a picture of the expected
    // size. A distance of up to 4 allows for small colour errors.
    if (WaitFor(
            [&] { return preview_.Look().picture.width == width && ColourDistance(picture.At(x, y), colour) <= 4; })) {
      return testing::AssertionSuccess();
    }
    picture.SavePng(test_support::Home() / "preview.png");
    return testing::AssertionFailure() << "the preview is " << picture.width << " wide";
  }
  // Compares the whole text of events so far, so a missing, extra or reordered event fails.
  bool Reports(const std::string& events) {
    return WaitFor([&] { return preview_.Look().events == events; });
  }

  // The order of these members matters. Open() needs the display and the process holders, so they
  // come first, and blue is opened last to lie on top of red. Destruction runs backwards, so the
  // preview goes first and the display last.
  test_support::Display display_{{.width = 800, .height = 600}};
  std::optional<ChildProcess> white_process_, red_process_, blue_process_;
  const uint32_t white_ = Open(white_process_, "white", "800x600+0+0");
  const uint32_t red_ = Open(red_process_, "red", "320x240+100+100");
  const uint32_t blue_ = Open(blue_process_, "blue", "200x200+300+250");
  Preview preview_{1280, 720};
};

TEST_F(ScreenShareTest, SourcesAreListedWithTheirThumbnails) {
  const auto sources = VideoScreenCapturer::GetScreenCaptureSources({80, 80}, {16, 16});
  // The display comes first, then the windows from front to back: blue, red, white.
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0].type, ScreenSourceInfo::kDisplay);
  EXPECT_EQ(sources[1].sourceId, std::to_string(blue_));
  const ScreenSourceInfo& covered = sources[2];
  EXPECT_TRUE(covered.sourceName.starts_with("red-")) << covered.sourceName;

  const ImageRef thumbnail = covered.thumbnail();
  const ImageRef fitted = covered.fittedThumbnail();
  ASSERT_TRUE(thumbnail && fitted);
  // 320 by 240 scaled into 80 by 80 gives 80 by 60. The fitted picture is padded to 80 rows, 10
  // above and 10 below, so row 5 is transparent and row 40 is red.
  EXPECT_EQ(thumbnail->height(), 60);
  ASSERT_EQ(fitted->height(), 80);
  const auto column = [&](int y) {
    return reinterpret_cast<const uint32_t*>(fitted->plane(0) + y * fitted->stride(0))[20];
  };
  EXPECT_EQ(column(5), 0u);
  EXPECT_EQ(column(40), 0xFF000000 | kRed);
}

TEST_F(ScreenShareTest, ADisplayIsSharedWholeCroppedOrWithoutAWindow) {
  CaptureParams params = Display();
  preview_->StartCapture(params);
  EXPECT_TRUE(Shows(800, 200, 200, kRed));
  EXPECT_TRUE(Shows(800, 380, 320, kBlue));

  params.crop_rect = Rect{200, 200, 400, 304};
  preview_->SetCaptureParams(params);
  EXPECT_TRUE(Shows(400, 10, 10, kRed));
  // With the crop starting at (200, 200), this is display point (380, 320), where blue covers red.
  EXPECT_TRUE(Shows(400, 180, 120, kBlue));

  preview_->GetScreenCapturer()->AddExcludedShareWindow(blue_);
  EXPECT_TRUE(Shows(400, 180, 120, kRed));
  // Display point (480, 420) lies under blue only, so the desktop shows once blue is left out.
  EXPECT_TRUE(Shows(400, 280, 220, kWhite));

  // The stream keeps its size from here on, so a smaller area is enlarged.
  params.crop_rect = Rect{200, 200, 200, 152};
  preview_->SetCaptureParams(params);
  // The area is now half as wide as the stream, so (280, 220) shows display point (340, 310),
  // which is red. It was white before the change, so it is checked first.
  EXPECT_TRUE(Shows(400, 280, 220, kRed));
  EXPECT_TRUE(Shows(400, 10, 10, kRed));
}

TEST_F(ScreenShareTest, TheCursorIsDrawnAndTheHighlightShownOnlyOnRequest) {
  // Counts nearly black pixels in a 24 by 24 square around the pointer, which stands on the white
  // desktop. An empty picture counts as having no cursor.
  const auto has_cursor = [&] {
    const test_support::Image& picture = preview_.Look().picture;
    int dark = 0;
    for (int i = 0; i < 24 * 24 && !picture.pixels.empty(); ++i)
      dark += ColourDistance(picture.At(638 + i % 24, 488 + i / 24), 0) < 100;
    return dark > 10;
  };
  display_.MovePointer(650, 500);
  CaptureParams params = Display();
  preview_->StartCapture(params);
  ASSERT_TRUE(Shows(800, 650, 500, kWhite));
  EXPECT_FALSE(has_cursor());

  params.captures_cursor = params.highlight = true;
  params.highlight_color = 0xFF00FF00;
  preview_->SetCaptureParams(params);
  EXPECT_TRUE(WaitFor(has_cursor));
  EXPECT_TRUE(WaitFor([&] {
    preview_.Look();
    // The highlight is looked for on the display itself, near its lower left corner, not in the
    // preview.
    return display_.Screenshot().At(2, 597) == 0x00FF00;
  }));
  preview_->StopCapture();
  preview_.Look();
  EXPECT_TRUE(WaitFor([&] { return display_.Screenshot().At(2, 597) == kWhite; }));
}

TEST_F(ScreenShareTest, ACoveredWindowIsSharedWholeOrWithAnotherUntilItGoes) {
  preview_->StartCapture(RedWindow());
  ASSERT_TRUE(Shows(320, 290, 220, kRed));
  // Sharing has brought it to the front.
  ASSERT_TRUE(WaitFor([&] { return display_.Screenshot().At(390, 340) == kRed; }));
  platform::desktop::ActivateWindow(blue_);
  ASSERT_TRUE(WaitFor([&] { return display_.Screenshot().At(390, 340) == kBlue; }));
  // This point of the red window lies under the blue one, so red here means that the window's own
  // content is captured, not what the display shows.
  EXPECT_TRUE(Shows(320, 290, 220, kRed));

  preview_->GetScreenCapturer()->AddIncludedShareWindow(blue_);
  EXPECT_TRUE(Shows(320, 290, 220, kBlue));
  preview_->GetScreenCapturer()->RemoveAllIncludedShareWindow();
  EXPECT_TRUE(Shows(320, 290, 220, kRed));

  test_support::OutputOf({"xdotool", "windowminimize", std::to_string(red_)});
  EXPECT_TRUE(Reports("paused ")) << preview_.Look().events;
  platform::desktop::RestoreWindow(red_);
  EXPECT_TRUE(Reports("paused resumed ")) << preview_.Look().events;
  red_process_.reset();
  // Only the ending is compared, since other events may come before the stop when the window
  // disappears.
  EXPECT_TRUE(WaitFor([&] { return preview_.Look().events.ends_with("stopped "); })) << preview_.Look().events;
}

}  // namespace
}  // namespace mistra::video
