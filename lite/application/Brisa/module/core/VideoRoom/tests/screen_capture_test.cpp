// The share's pictures from an X server of the test's own, compared with the server's own screenshot.

#include <QRect>
#include <cstring>

#include "lite/application/Brisa/module/core/VideoRoom/ZuzScreenCaptureDir/screen_capture.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "platform/desktop/window.h"
#include "tests/support/display.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace {

namespace desktop = platform::desktop;
using Frame = IZuzVideoRoom::CRGBVideoFrameBuffer;

uint32_t PixelAt(const Frame& frame, int x, int y) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, frame.data + (static_cast<size_t>(y) * frame.width + x) * 4, 4);
  return pixel;
}

class ScreenCaptureTest : public ClientTest {
 protected:
  // 325 × 241 is cut to 320 × 240 for the encoder.
  ScreenCaptureTest() {
    window.emplace(test_support::Command{"xmessage", "-geometry", "325x241+100+80", "-title", "shared window", "-bg",
                                         "#20C040", "A window to share"});
    (void)test_support::WaitFor([&] { return (windowId = display.FindWindow("shared window").value_or(0)) != 0; });
  }

  // Each frame pixel against the screen's, from the screen's point `origin`.
  int Differing(const Frame& frame, QPoint origin) {
    const test_support::Image screen = display.Screenshot();
    int differing = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < static_cast<int>(frame.width); ++x)
        differing += (PixelAt(frame, x, y) & 0xFFFFFF) != screen.At(origin.x() + x, origin.y() + y);
    return differing;
  }

  test_support::Display display{{.width = 800, .height = 600}};
  std::optional<test_support::ChildProcess> window;
  uint32_t windowId = 0;
  CZuzScreenCapture capture;
};

TEST_F(ScreenCaptureTest, AnAreaIsWhatTheScreenShows) {
  ASSERT_NE(windowId, 0u);
  const QRect area(64, 40, 410, 301);
  capture.StartScreenCaputre({}, area, IZuzVideoRoom::WindowShareFlag_ScreenArea, nullptr);
  Frame frame;
  capture.RequestVideoFrame(frame);
  ASSERT_NE(frame.data, nullptr);
  ASSERT_EQ(frame.width, 400u);
  ASSERT_EQ(frame.height, 300);
  EXPECT_EQ(frame.length, 400u * 300 * 4);
  EXPECT_EQ(Differing(frame, area.topLeft()), 0);
}

TEST_F(ScreenCaptureTest, AClosedWindowEndsItsShareWithBlackFrames) {
  ASSERT_NE(windowId, 0u);
  std::vector<QString> errors;
  capture.SetCaptureErrorCallback(this, [&](QString text) { errors.push_back(text); });
  capture.StartScreenCaputre({windowId, true}, {}, IZuzVideoRoom::WindowShareFlag_WindowOnly, nullptr);
  Frame frame;
  const std::optional<desktop::Rect> bounds = desktop::WindowBounds(windowId);
  ASSERT_TRUE(bounds);
  ASSERT_TRUE(test_support::WaitFor([&] {
    capture.RequestVideoFrame(frame);
    return frame.data && frame.width == 320 && frame.height == 240 && Differing(frame, {bounds->x, bounds->y}) == 0;
  }));
  EXPECT_TRUE(errors.empty());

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
  EXPECT_EQ(PixelAt(frame, 0, 0), 0xFF000000);
  EXPECT_EQ(PixelAt(frame, 319, 239), 0xFF000000);

  // Once cleared, the callback is told nothing more.
  capture.ClearCaptureErrorCallback(this);
  const size_t told = errors.size();
  capture.RequestVideoFrame(frame);
  EXPECT_EQ(errors.size(), told);
}

}  // namespace
