/*
 * Checks how pixel buffers are packed, copied between formats and drawn with GL. The first two
 * tests fill small buffers with known levels and compare exact bytes. The GL tests do their work
 * inside runGlCommands and carry the outcome out in a local variable, comparing drawn pixels with
 * the image made from the same buffer, or linking pairs of shaders.
 */
#include <gtest/gtest.h>

#include "rtc/video/frame/packed_pixels.h"
#include "rtc/video/frame/video_utils.h"
#include "rtc/video/gl/drawer.h"
#include "rtc/video/gl/frame_buffer.h"
#include "rtc/video/gl/shaders.h"
#include "rtc/video/tests/streams.h"

namespace mistra::video {
namespace {

using Converter = VykCPixelBufferToNSDataConverter;

// The format must have three planes, since planes 0 to 2 are all filled, row padding included.
PixelBufferRef Filled(VykCVideoFormat format, Size size, std::array<uint8_t, 3> levels) {
  const auto planar = VykCVideoUtils::createPixelBufferWithFormat(format, size);
  for (int plane : {0, 1, 2})
    std::fill_n(planar->plane(plane), planar->stride(plane) * planar->format().PlaneHeight(plane), levels[plane]);
  return planar;
}

TEST(Pixels, OddSizesPackWithinTheirLength) {
  const auto data = Converter::dataFromPixelBuffer(*Filled(VykCVideoFormatI420VideoRange, {5, 3}, {'y', 'u', 'v'}));
  // Chroma sizes round down when packed: 5x3 has 15 bytes of luma and 2x1 for each chroma plane.
  // Three zeros fill up the 22 bytes, which is 5 * 3 * 3 / 2 rounded down.
  EXPECT_EQ(AsText(data), std::string(15, 'y') + "uuvv" + std::string(3, '\0'));
  const auto copy = Filled(VykCVideoFormatI420VideoRange, {5, 3}, {});
  // One byte too few must be refused.
  EXPECT_FALSE(Converter::copyDataToPixelBuffer(data.SubBuffer(1), *copy));
  EXPECT_TRUE(Converter::copyDataToPixelBuffer(data, *copy));
  // This sample, third in the second row, lies outside the packed 2x1 chroma, so the copy has to
  // extend the edge over it.
  EXPECT_EQ(copy->plane(2)[copy->stride(2) + 2], 'v');
}

TEST(Pixels, CopiesConvertTheRange) {
  const auto video = VykCVideoUtils::createPixelBufferWithFormat(VykCVideoFormatNV12VideoRange, {2, 2});
  VykCVideoUtils::copyPixelBuffer(*Filled(VykCVideoFormatI420FullRange, {2, 2}, {255, 0, 128}), *video);
  // Luma 255 becomes 235 (0xeb), chroma 0 becomes 16 (0x10), and the neutral 128 stays 0x80.
  EXPECT_EQ(AsText(Converter::dataFromPixelBuffer(*video)), "\xeb\xeb\xeb\xeb\x10\x80");
}

TEST(Gl, DrawsYuvAsTheProcessorConvertsIt) {
  const auto context = VykCGlContextFactory::createContextWithQueue(VykCDispatchQueue::mainQueue());
  int drawn = 0;
  context->runGlCommands([&] {
    VykCVideoFrameCoords coords;
    VykCFramebufferDrawer drawer(context, coords);
    VykCGlFrameBuffer target(context);
    target.setSize({18, 10});
    for (auto format : {VykCVideoFormatNV12FullRange, VykCVideoFormatNV12VideoRange, VykCVideoFormatI420FullRange,
                        VykCVideoFormatI420VideoRange}) {
      for (auto matrix : {ColorMatrix::kBt601, ColorMatrix::kBt709}) {
        const auto source = Filled(VykCVideoFormatI420VideoRange, target.size(), {120, 110, 170});
        const auto buffer = VykCVideoUtils::createPixelBufferWithFormat(format, target.size());
        VykCVideoUtils::copyPixelBuffer(*source, *buffer);
        // Set after the copy, so that the same stored levels are read under both matrices.
        buffer->set_matrix(matrix);
        target.activate();
        drawn += drawer.drawPixelBuffer(*buffer);
        const auto expected = Converter::dataFromPixelBuffer(*VykCVideoUtils::imageFromPixelBuffer(buffer.get()));
        // For a peak of 255, 42 dB is a root mean square error of about two levels.
        EXPECT_GT(Psnr(AsText({target.byteBuffer(), expected.size()}), AsText(expected)), 42) << format;
      }
    }
  });
  // Four formats times two matrices; the total would also fall short if the commands had not run.
  EXPECT_EQ(drawn, 8);
}

TEST(Gl, FilterShadersLink) {
  using S = VykCShaders;
  const auto context = VykCGlContextFactory::createContextWithQueue(VykCDispatchQueue::mainQueue());
  const std::pair<std::string, std::string> pairs[] = {{S::twoInputVertex(), S::blendFragment()},
                                                       {S::twoInputVertex(), S::smoothMixFragment()},
                                                       {S::basicVertex(), S::maskFragment()},
                                                       {S::basicVertex(), S::softBeautifyFragment()},
                                                       {S::smoothHorizontalVertex(), S::smoothHorizontalFragment()},
                                                       {S::smoothVerticalVertex(), S::smoothVerticalFragment()}};
  for (const auto& [vertex, fragment] : pairs) {
    // Reset for each pair, so a block that never runs counts as a failure.
    bool linked = false;
    context->runGlCommands([&] { linked = VykCGlProgram::initWithVertex(context, vertex, fragment) != nullptr; });
    EXPECT_TRUE(linked) << fragment;
  }
}

}  // namespace

}  // namespace mistra::video
