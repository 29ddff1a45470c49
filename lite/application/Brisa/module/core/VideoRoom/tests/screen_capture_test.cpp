// The share's pictures from an X server of the test's own, compared with the server's own screenshot.

#include <QRect>
#include <cstring>

#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/desktop/window.h"
#include "tests/support/display.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace {

namespace desktop = platform::desktop;
using Frame = IZuzVideoRoom::CRGBVideoFrameBuffer;

// Frames are packed: four bytes a pixel and no padding between rows, so a pixel's place follows
// from the width alone. In a 320 × 240 frame, (319, 239) starts at byte (239 * 320 + 319) * 4 =
// 307196, the last pixel of 307200 bytes. Nothing checks the range, so callers settle the frame's
// size first.
uint32_t PixelAt(const Frame& frame, int x, int y) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, frame.data + (static_cast<size_t>(y) * frame.width + x) * 4, 4);
  return pixel;
}

// The order of the fields matters. The X server is constructed first and destroyed last, so the
// window's process and the capture have a display for as long as they exist.
class ScreenCaptureTest : public ClientTest {
 protected:
  // 325 × 241 is cut to 320 × 240 for the encoder.
  ScreenCaptureTest() {
    // The result of the wait is dropped because a fatal assertion cannot be used in a constructor.
    // `windowId` then stays 0, and the tests that need the window assert on it before anything
    // else.
    window.emplace(test_support::Command{"xmessage", "-geometry", "325x241+100+80", "-title", "shared window", "-bg",
                                         "#20C040", "A window to share"});
    (void)test_support::WaitFor([&] { return (windowId = display.FindWindow("shared window").value_or(0)) != 0; });
    // Out of every shared area, as the pointer is drawn into the pictures.
    display.MovePointer(kPointerRest.x(), kPointerRest.y());
  }

  // Ten pixels from the right and bottom edges of the 800 × 600 screen. A new test area must stay
  // clear of this point, or the drawn pointer would count as a difference.
  static constexpr QPoint kPointerRest{790, 590};

  // Each frame pixel against the screen's, from the screen's point `origin`.
  int Differing(const Frame& frame, QPoint origin) {
    // The screenshot is taken now, after the frame, so a repaint between the two shows up as
    // differing pixels. Tests of a window that may still be painting therefore ask again until the
    // count is 0.
    const test_support::Image screen = display.Screenshot();
    int differing = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < static_cast<int>(frame.width); ++x)
        differing += (PixelAt(frame, x, y) & 0xFFFFFF) != screen.At(origin.x() + x, origin.y() + y);
    // Only colour was compared: the mask drops the frame's alpha byte, which the screen's pixels
    // are not held to.
    return differing;
  }

  test_support::Display display{{.width = 800, .height = 600}};
  std::optional<test_support::ChildProcess> window;
  uint32_t windowId = 0;
  CZuzScreenCapture capture;
};

TEST_F(ScreenCaptureTest, AnAreaIsWhatTheScreenShows) {
  ASSERT_NE(windowId, 0u);
  // The 410 × 301 area comes out as 400 × 300: the width falls to 25 blocks of 16, and the height
  // loses its odd row. The cut is at the right and bottom, so the picture still starts at the
  // area's top left.
  const QRect area(64, 40, 410, 301);
  capture.StartScreenCaputre({}, area, IZuzVideoRoom::WindowShareFlag_ScreenArea, nullptr);
  Frame frame;
  capture.RequestVideoFrame(frame);
  // These are fatal assertions because the comparison below reads through `data` and indexes by
  // the frame's own size.
  ASSERT_NE(frame.data, nullptr);
  ASSERT_EQ(frame.width, 400u);
  ASSERT_EQ(frame.height, 300);
  EXPECT_EQ(frame.length, 400u * 300 * 4);
  EXPECT_EQ(Differing(frame, area.topLeft()), 0);
}

TEST_F(ScreenCaptureTest, AClosedWindowEndsItsShareWithBlackFrames) {
  ASSERT_NE(windowId, 0u);
  std::vector<QString> errors;
  // The callback is registered under `this`, the key that clears it later. It writes to a local
  // list, while `capture` belongs to the fixture and outlives the test body.
  capture.SetCaptureErrorCallback(this, [&](QString text) { errors.push_back(text); });
  capture.StartScreenCaputre({windowId, true}, {}, IZuzVideoRoom::WindowShareFlag_WindowOnly, nullptr);
  Frame frame;
  const std::optional<desktop::Rect> bounds = desktop::WindowBounds(windowId);
  ASSERT_TRUE(bounds);
  // The window can have an id before it has painted its content, so each try requests a new frame.
  // The null and size checks come first, so `Differing` runs only on a frame of the expected
  // shape.
  ASSERT_TRUE(test_support::WaitFor([&] {
    capture.RequestVideoFrame(frame);
    return frame.data && frame.width == 320 && frame.height == 240 && Differing(frame, {bounds->x, bounds->y}) == 0;
  }));
  EXPECT_TRUE(errors.empty());

  // Destroying the child process takes its window away. The share learns of it while it is asked
  // for a picture, so the loop keeps requesting frames until the callback has spoken.
  window.reset();
  ASSERT_TRUE(test_support::WaitFor([&] {
    capture.RequestVideoFrame(frame);
    return !errors.empty();
  }));
  EXPECT_EQ(errors.back(), "分享窗口已经关闭");
  // The last size, opaque black, with its length.
  ASSERT_NE(frame.data, nullptr);
  EXPECT_EQ(frame.width, 320u);
  EXPECT_EQ(frame.height, 240);
  EXPECT_EQ(frame.length, 320u * 240 * 4);
  // Alpha is part of this check: the frames of a closed window are opaque black, whereas the part
  // of an area that lies off the screen stays 0 altogether.
  EXPECT_EQ(PixelAt(frame, 0, 0), 0xFF000000);
  EXPECT_EQ(PixelAt(frame, 319, 239), 0xFF000000);

  // Once cleared, the callback is told nothing more.
  capture.ClearCaptureErrorCallback(this);
  const size_t told = errors.size();
  capture.RequestVideoFrame(frame);
  EXPECT_EQ(errors.size(), told);
}

TEST_F(ScreenCaptureTest, ThePointerIsDrawnWhereItIs) {
  const QRect area(64, 40, 400, 300);
  // This moves the pointer from its resting place into the area. Less the area's corner it stands
  // at (136, 110) in the frame, so the arrow's pixel (3, 8) is looked for at (139, 118).
  display.MovePointer(200, 150);
  capture.StartScreenCaputre({}, area, IZuzVideoRoom::WindowShareFlag_ScreenArea, nullptr);
  Frame frame;
  capture.RequestVideoFrame(frame);
  ASSERT_NE(frame.data, nullptr);
  const QImage cursor = QImage(":/res/pic/common/arrow_cursor.svg").convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(cursor.isNull());
  // A pixel inside the arrow's body, at the pointer less the area's corner.
  const QPoint body(3, 8);
  ASSERT_NE(qAlpha(cursor.pixel(body)), 0);
  EXPECT_EQ(PixelAt(frame, 200 - 64 + body.x(), 150 - 40 + body.y()), cursor.pixel(body));
  // Nothing else of the picture differs from the screen.
  int opaque = 0;
  // The count of opaque cursor pixels is an upper bound, not the exact difference: an arrow pixel
  // that happens to have the colour of the screen beneath it does not count as differing.
  for (int y = 0; y < cursor.height(); ++y)
    for (int x = 0; x < cursor.width(); ++x) opaque += qAlpha(cursor.pixel(x, y)) != 0;
  const int differing = Differing(frame, area.topLeft());
  EXPECT_GT(differing, 0);
  EXPECT_LE(differing, opaque);
}

TEST_F(ScreenCaptureTest, AnAreaPartlyOffTheScreenKeepsItsPlaceAndLeavesTheRestBlack) {
  ASSERT_NE(windowId, 0u);
  // 160 pixels of it lie left of the screen.
  const QRect area(-160, 40, 480, 300);
  capture.StartScreenCaputre({}, area, IZuzVideoRoom::WindowShareFlag_ScreenArea, nullptr);
  Frame frame;
  capture.RequestVideoFrame(frame);
  ASSERT_NE(frame.data, nullptr);
  ASSERT_EQ(frame.width, 480u);
  ASSERT_EQ(frame.height, 300);
  // Frame columns 0 to 159 show nothing of the screen, and their alpha is 0 too. Column 160 is the
  // screen's column 0, hence the shift by 160 in the comparison below.
  EXPECT_EQ(PixelAt(frame, 0, 0), 0u);
  EXPECT_EQ(PixelAt(frame, 159, 299), 0u);
  const test_support::Image screen = display.Screenshot();
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 160; x < 480; ++x) differing += (PixelAt(frame, x, y) & 0xFFFFFF) != screen.At(x - 160, 40 + y);
  EXPECT_EQ(differing, 0);
}

TEST_F(ScreenCaptureTest, AnAreaLeavesTheClientsOwnWindowsOut) {
  ASSERT_NE(windowId, 0u);
  // The mode is static, so it holds beyond this fixture's capture object. The last line of the
  // test puts the default back for the tests that run after it.
  Zuz::Core::ZuzScreenCapture::SetScreenCapMode(Zuz::Core::ZuzScreenCapture::kExcludeWindows);
  BaseLib::PlatformUtil::SetWindowDisplayAffinity({windowId, false}, 0, false);
  // The area spans 96 to 447 across and 72 to 331 down, and so takes in the whole 325 × 241 window
  // content placed near (100, 80). A window that was not left out would show its green here.
  const QRect area(96, 72, 352, 260);
  capture.StartScreenCaputre({}, area, IZuzVideoRoom::WindowShareFlag_ScreenArea, nullptr);
  Frame frame;
  capture.RequestVideoFrame(frame);
  ASSERT_NE(frame.data, nullptr);
  // The window's green is nowhere in the picture.
  const uint32_t green = 0x20C040;
  int greens = 0;
  for (int y = 0; y < frame.height; ++y)
    for (unsigned x = 0; x < frame.width; ++x) greens += (PixelAt(frame, int(x), y) & 0xFFFFFF) == green;
  EXPECT_EQ(greens, 0);

  IZuzVideoRoom::ScreenCaptureExtParam everything;
  everything.bNoExcludeWindows = true;
  // Starting again without a stop replaces the running share. With the exclusion switched off for
  // this one share, the picture must equal the screen again, window included.
  capture.StartScreenCaputre({}, area, IZuzVideoRoom::WindowShareFlag_ScreenArea, &everything);
  capture.RequestVideoFrame(frame);
  EXPECT_EQ(Differing(frame, area.topLeft()), 0);
  Zuz::Core::ZuzScreenCapture::SetScreenCapMode(Zuz::Core::ZuzScreenCapture::kDefaultMode);
}

TEST_F(ScreenCaptureTest, AWindowsClipRectangleCropsItsShare) {
  ASSERT_NE(windowId, 0u);
  // Half of the window from its middle: 160 × 120 of 320 × 240, from (80, 60).
  Zuz::Misc::SetWindowQVariant({windowId, true}, "capClipRect", QRect(2500, 2500, 5000, 5000));
  // The rectangle is in ten-thousandths of the window, so 2500 of 320 is 80 and 5000 is 160. The
  // 120 rows are then cut to 112, seven blocks of 16, while the origin stays at (80, 60).
  capture.StartScreenCaputre({windowId, true}, {}, IZuzVideoRoom::WindowShareFlag_WindowOnly, nullptr);
  const std::optional<desktop::Rect> bounds = desktop::WindowBounds(windowId);
  ASSERT_TRUE(bounds);
  Frame frame;
  EXPECT_TRUE(test_support::WaitFor([&] {
    capture.RequestVideoFrame(frame);
    return frame.data && frame.width == 160 && frame.height == 112 &&
           Differing(frame, {bounds->x + 80, bounds->y + 60}) == 0;
  }));
  // An empty QVariant takes the rectangle off again, as it was set by window id and not on the
  // fixture's capture.
  Zuz::Misc::SetWindowQVariant({windowId, true}, "capClipRect", QVariant());
}

// A frame of one colour, packed.
std::vector<uint8_t> Plain(QSize size, uint32_t colour) {
  std::vector<uint8_t> pixels(size_t(size.width()) * size.height() * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &colour, 4);
  return pixels;
}

uint32_t PixelOf(const std::vector<uint8_t>& pixels, QSize size, int x, int y) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, &pixels[(size_t(y) * size.width() + x) * 4], 4);
  return pixel;
}

TEST(ScreenCaptureClip, KeepsTheNamedPartInWholeMacroblocksOrNothing) {
  struct Case {
    QRect rect;
    QSize kept;
    QPoint offset;
  };
  const QSize frameSize(1920, 1080);
  // Rectangles are in ten-thousandths of the frame: 1000 of 1920 is 192, and 8000 is 1536, or 96
  // blocks of 16. The last case is not empty by its numbers, but 50 of 1920 is under 10 pixels,
  // less than one block.
  for (const Case& c : {Case{{1000, 1000, 8000, 8000}, {1536, 864}, {192, 108}},
                        // Too large, not within the frame, or empty: the frame stays whole.
                        Case{{0, 0, 10100, 5000}, frameSize, {}}, Case{{6000, 0, 5000, 5000}, frameSize, {}},
                        Case{{0, 0, 0, 5000}, frameSize, {}}, Case{{0, 0, 50, 50}, frameSize, {}}}) {
    std::vector<uint8_t> pixels(size_t(frameSize.width()) * frameSize.height() * 4);
    for (int y = 0; y < frameSize.height(); ++y)
      for (int x = 0; x < frameSize.width(); ++x) {
        // Each pixel holds its own coordinates, row in the upper half and column in the lower.
        // After the clip a pixel tells where it came from: the new (0, 0) must hold row 108 and
        // column 192.
        const uint32_t value = uint32_t(y) << 16 | uint32_t(x);
        std::memcpy(&pixels[(size_t(y) * frameSize.width() + x) * 4], &value, 4);
      }
    QSize size = frameSize;
    // The clip works in place. It packs the kept rows at the front of the buffer, writes the new
    // size into `size` and returns the offset, so the checks below index by the new width.
    EXPECT_EQ(CZuzScreenCapture::ClipVideoFrameByRect(pixels.data(), size, c.rect), c.offset) << c.rect.x();
    ASSERT_EQ(size, c.kept);
    for (const QPoint at : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)})
      EXPECT_EQ(PixelOf(pixels, size, at.x(), at.y()),
                uint32_t(at.y() + c.offset.y()) << 16 | uint32_t(at.x() + c.offset.x()));
  }
}

TEST(ScreenCaptureCursor, CopiesTheOpaquePixelsThatLieWithinTheFrame) {
  const QSize size(200, 150);
  const QImage picture = QImage(":/res/pic/common/arrow_cursor.svg").convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(picture.isNull());
  const auto opaque = [&](int x, int y) { return qAlpha(picture.pixel(x, y)) != 0; };

  std::vector<uint8_t> pixels = Plain(size, 0xFF0000FF);
  CZuzScreenCapture::DrawCursor(pixels.data(), size, {20, 30});
  int drawn = 0, expected = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      expected += opaque(x, y);
      // A changed pixel counts as drawn, so the totals agree only if each opaque pixel was copied
      // and each transparent one left the blue background alone.
      drawn += PixelOf(pixels, size, 20 + x, 30 + y) != 0xFF0000FF;
      if (opaque(x, y)) {
        EXPECT_EQ(PixelOf(pixels, size, 20 + x, 30 + y), picture.pixel(x, y));
      }
    }
  EXPECT_GT(expected, 0);
  EXPECT_EQ(drawn, expected);

  // At the right edge only the columns left of it; outside, or on a small frame, nothing.
  pixels = Plain(size, 0xFF0000FF);
  // Only the cursor's column 0 fits at x = 199. The buffer is one run of rows, so a second column
  // would land at the start of the next row.
  CZuzScreenCapture::DrawCursor(pixels.data(), size, {size.width() - 1, 0});
  EXPECT_EQ(PixelOf(pixels, size, size.width() - 1, 2), opaque(0, 2) ? picture.pixel(0, 2) : 0xFF0000FF);
  for (const QPoint at : {QPoint(-1, 10), QPoint(10, size.height() + 1)}) {
    const std::vector<uint8_t> before = Plain(size, 0xFF0000FF);
    pixels = before;
    CZuzScreenCapture::DrawCursor(pixels.data(), size, at);
    EXPECT_EQ(pixels, before);
  }
  // The point lies inside this frame, so it is the size of 99 × 150 that keeps the cursor from
  // being drawn.
  const QSize small(99, 150);
  const std::vector<uint8_t> before = Plain(small, 0xFF0000FF);
  pixels = before;
  CZuzScreenCapture::DrawCursor(pixels.data(), small, {0, 0});
  EXPECT_EQ(pixels, before);
}

// Both resulting widths are whole blocks of 16 (134 and 119 of them), while the heights need only
// be even: 1078 is no multiple of 16. A window that already fits, such as 1925 × 1081, is trimmed
// as well.
TEST(ScreenCaptureExternal, FitsTheWindowWithinTheLargestFrame) {
  EXPECT_EQ(CZuzScreenCapture::ExternalFrameSize({3000, 2000}), QSize(2144, 1440));
  EXPECT_EQ(CZuzScreenCapture::ExternalFrameSize({1925, 1081}), QSize(1904, 1078));
}

}  // namespace
