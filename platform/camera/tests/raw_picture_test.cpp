/*
 * Makes the same two-coloured picture with ffmpeg in three raw formats, converts each and compares
 * corner pixels, then checks that short data and wrong heights give null.
 */
#include "platform/camera/raw_picture.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "tests/support/process.h"

namespace platform::camera {
namespace {

// A red picture of 64 x 48 with a blue lower half.
std::vector<uint8_t> Picture(const std::string& pixel_format, const std::string& container) {
  const std::string bytes =
      test_support::OutputOf({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=red:64x24,pad=64:48:color=blue",
                              "-frames", "1", "-pix_fmt", pixel_format, "-f", container, "-"});
  return {bytes.begin(), bytes.end()};
}

TEST(RawPicture, BecomesNv12InVideoRangeUnlessItIsDamaged) {
  const std::pair<RawFormat, std::vector<uint8_t>> cases[] = {
      {{V4L2_PIX_FMT_YUYV, 64, 48, 128}, Picture("yuyv422", "rawvideo")},
      {{V4L2_PIX_FMT_NV12, 64, 48, 64}, Picture("nv12", "rawvideo")},
      {{V4L2_PIX_FMT_MJPEG, 64, 48, 0}, Picture("yuvj420p", "mjpeg")},
  };
  codec::PixelBufferPool pool;
  // A copy, since the loop below changes the height.
  for (auto [format, bytes] : cases) {
    SCOPED_TRACE(format.fourcc);
    const auto picture = ConvertRawPicture(format, bytes, pool);
    ASSERT_TRUE(picture);
    // Red is about Y 81, Cb 90, Cr 240 in BT.601 video range, and blue has Y 41. The last luma
    // sample, row 47 and column 63, shows that the lower half arrived too.
    EXPECT_NEAR(picture->plane(0)[0], 81, 3);
    EXPECT_NEAR(picture->plane(1)[0], 90, 3);
    EXPECT_NEAR(picture->plane(1)[1], 240, 3);
    EXPECT_NEAR(picture->plane(0)[47 * picture->stride(0) + 63], 41, 3);

    EXPECT_FALSE(ConvertRawPicture(format, std::span(bytes).first(bytes.size() / 2), pool));
    // No rows, twice the rows that the bytes hold, and a height far too large to allocate.
    for (const uint32_t height : {0u, 96u, 1u << 30}) {
      format.height = height;
      EXPECT_FALSE(ConvertRawPicture(format, bytes, pool));
    }
  }
}

}  // namespace
}  // namespace platform::camera
