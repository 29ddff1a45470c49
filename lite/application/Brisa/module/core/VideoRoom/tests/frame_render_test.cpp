// The frame renderer paints what ffmpeg makes of the same picture.

#include <gmock/gmock.h>

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cmath>

#include "lite/application/Brisa/util/Render/frame_render.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

using test_support::WaitFor;

namespace {

// Goes through sh so that the arguments may hold a pipe into a second ffmpeg. They enter the shell
// text unquoted, and the raw bytes on standard output become the string.
std::string Ffmpeg(const std::string& arguments) {
  return test_support::OutputOf({"sh", "-c", "ffmpeg -v error " + arguments});
}

// Over B, G and R of two pictures of one size.
double Psnr(const QImage& seen, const std::string& reference) {
  // On a little-endian machine a pixel of this format lies in memory as B, G, R and an unused
  // byte, the order of ffmpeg's bgra output.
  const QImage image = seen.convertToFormat(QImage::Format_RGB32);
  // A size that differs, as when ffmpeg printed nothing, gives 0 and so misses every threshold.
  // 320 x 240 needs 307200 bytes.
  if (static_cast<size_t>(image.width()) * image.height() * 4 != reference.size()) return 0;
  // Starting at 1 keeps the division below defined: two equal 320 x 240 pictures give about 102
  // dB, not infinity.
  double error = 1;
  for (int y = 0; y < image.height(); ++y) {
    const uint8_t* row = image.constScanLine(y);
    const auto* expected =
        reinterpret_cast<const uint8_t*>(reference.data()) + static_cast<size_t>(y) * image.width() * 4;
    for (int x = 0; x < image.width() * 4; ++x) {
      if (x % 4 != 3) error += std::pow(row[x] - expected[x], 2);
    }
  }
  // The squared error is averaged over three channels a pixel. 35 dB means a typical error of
  // about 4.5 levels of 255, and 25 dB one of about 14.
  return 10 * std::log10(255.0 * 255 * image.width() * image.height() * 3 / error);
}

// A base is constructed before the members of the fixture, so Qt is running by the time the
// QWidget is made.
struct Offscreen {
  Offscreen() { test_support::StartQtOffscreen(); }
};

class FrameRender : public testing::Test, private Offscreen {
 protected:
  FrameRender() {
    view.resize(320, 240);
    view.show();
  }

  // Hands the picture over as the room does, and waits until it has been painted.
  bool Show(std::string& i420, unsigned width, int height) {
    // Read before the hand-over, so that a paint that follows at once still counts as new.
    const int before = render.PaintedFrames();
    Hand(i420, width, height);
    return WaitFor([&] {
      view.update();
      return render.PaintedFrames() > before;
    });
  }
  void Hand(std::string& i420, unsigned width, int height) {
    // The record lives for this one call and its data points into the caller's string, without a
    // copy.
    IVideoRenderCallback::RenderData frame;
    frame.width = width;
    frame.height = height;
    frame.data = reinterpret_cast<uint8_t*>(i420.data());
    // The true length, whatever width and height claim. The test of short pictures relies on that.
    frame.dataLen = static_cast<unsigned>(i420.size());
    frame.srcType = Zuz::VideoSrc_Camera;
    render.DoRender(&frame);
  }

  QWidget view;
  // Declared after view and so destroyed before it, while the widget it was bound to still exists.
  CGFFrameRender render;
};

TEST_F(FrameRender, PaintsAPictureAsFfmpegConvertsIt) {
  std::string picture = Ffmpeg("-f lavfi -i testsrc=320x240 -frames 1 -pix_fmt yuv420p -f rawvideo -");
  const std::string expected = Ffmpeg(
      "-f lavfi -i testsrc=320x240 -frames 1 -pix_fmt yuv420p -f rawvideo - | ffmpeg -v error -f rawvideo "
      "-pix_fmt yuv420p -s 320x240 -i - -vf scale=in_range=full:out_range=full -pix_fmt bgra -f rawvideo -");
  render.SetFrame(&view, false, nullptr, 0, 7);
  ASSERT_TRUE(Show(picture, 320, 240));
  EXPECT_GT(Psnr(view.grab().toImage(), expected), 35);
}

TEST_F(FrameRender, FitsALargerPictureIntoTheWidgetAndDropsShortOnes) {
  std::string picture = Ffmpeg("-f lavfi -i testsrc=640x480 -frames 1 -pix_fmt yuv420p -f rawvideo -");
  const std::string expected = Ffmpeg(
      "-f lavfi -i testsrc=640x480 -frames 1 -pix_fmt yuv420p -f rawvideo - | ffmpeg -v error -f rawvideo "
      "-pix_fmt yuv420p -s 640x480 -i - -vf scale=320:240:flags=bilinear:in_range=full:out_range=full -pix_fmt bgra "
      "-f rawvideo -");
  render.SetFrame(&view, false, nullptr, 0, 7);
  // Half of 460800 bytes is 230400, less even than the 307200 of the Y plane that 640 x 480
  // announces.
  std::string shortPicture = picture.substr(0, picture.size() / 2);
  // Nothing is read beyond what the record holds.
  Hand(shortPicture, 640, 480);
  test_support::ProcessEvents();
  view.repaint();
  // The forced repaint ran without a usable picture, and such a paint is not counted.
  EXPECT_EQ(render.PaintedFrames(), 0);
  ASSERT_TRUE(Show(picture, 640, 480));
  // The limit is lower than for the unscaled picture, since the two scalers need not agree on each
  // pixel.
  EXPECT_GT(Psnr(view.grab().toImage(), expected), 25);
}

// The room binds a widget again whenever the wanted views change; once the picture is there, no loading animation
// comes back over it.
TEST_F(FrameRender, EndsTheLoadingAnimationWithTheFirstFrameAlsoWhenBoundAgain) {
  const auto loading = [&] { return view.findChild<QLabel*>("loadingAnimate") != nullptr; };
  render.SetFrame(&view, false, nullptr, 0, 7);
  EXPECT_TRUE(loading());
  render.SetFrame(&view, false, nullptr, 0, 7);
  EXPECT_EQ(view.findChildren<QLabel*>("loadingAnimate").size(), 1);

  std::string picture = Ffmpeg("-f lavfi -i testsrc=320x240 -frames 1 -pix_fmt yuv420p -f rawvideo -");
  ASSERT_TRUE(Show(picture, 320, 240));
  // The label may outlive the first painted frame for a while, so events are processed until it is
  // gone.
  ASSERT_TRUE(WaitFor([&] {
    test_support::ProcessEvents();
    return !loading();
  }));
  render.SetFrame(&view, false, nullptr, 0, 7);
  EXPECT_FALSE(loading());
}

}  // namespace
