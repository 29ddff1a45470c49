// Tone mapping, the colour lift and the stretches against worked examples and naive references.

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lite/application/Brisa/util/Render/render_util.h"

namespace RU = RenderUtil::SSE2OrAVX2;

namespace {

// The tone curve as written, in double precision.
std::vector<int> NaiveToneMapping(const std::vector<uint8_t>& plane) {
  // A plane needs at least one pixel here, as the iterator of an empty range must not be
  // dereferenced.
  const double brightest = *std::max_element(plane.begin(), plane.end());
  double sum = 0;
  // The small addend keeps the logarithm finite for a black pixel. The exponential of the mean
  // logarithm is the geometric mean, so a few bright pixels pull the average less than they would
  // an arithmetic one.
  for (const uint8_t y : plane) sum += std::log(y / 255.0 + 0.000001);
  const double average = std::exp(sum / plane.size());
  // The curve's value at the brightest pixel, so dividing by it maps that pixel to 1.
  const double top = std::log(brightest / 255.0 / average + 1);
  std::vector<double> mapped;
  for (const uint8_t y : plane) mapped.push_back(std::log(y / 255.0 / average + 1) / top);
  const auto [low, high] = std::minmax_element(mapped.begin(), mapped.end());
  std::vector<int> out;
  // Stretches the darkest mapped value to 0 and the brightest to 255. A plane of one level would
  // divide zero by zero, so flat planes are checked against written results instead.
  for (const double value : mapped) out.push_back(static_cast<int>(std::lround((value - *low) * 255 / (*high - *low))));
  return out;
}

// A smooth picture: no edge makes the stretches sharpen.
std::vector<uint8_t> Gradient(int width, int height) {
  std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = &picture[(static_cast<size_t>(y) * width + x) * 4];
      // Dividing by the last index makes the far column exactly 255, so a width or height of 1 is
      // not allowed. At a width of 160 the step is 255 / 159, about 1.6.
      pixel[0] = static_cast<uint8_t>(x * 255 / (width - 1));
      pixel[1] = static_cast<uint8_t>(y * 255 / (height - 1));
      pixel[2] = static_cast<uint8_t>((x + y) * 127 / (width + height));
      pixel[3] = 255;
    }
  return picture;
}

// Bilinear with centred pixels, clamped at the borders. libyuv places its samples a little differently, by up to a
// fifth of a pixel, so that a gradient of 1.6 a pixel may differ by some 3.
double NaiveBilinear(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh, int x, int y, int channel) {
  // Maps the target pixel's centre into the source. From 160 to 320, x = 1 gives 1.5 / 2 - 0.5 =
  // 0.25, while x = 0 gives -0.25 and is clamped to 0.
  const double fx = std::clamp((x + 0.5) * sw / dw - 0.5, 0.0, sw - 1.0);
  const double fy = std::clamp((y + 0.5) * sh / dh - 0.5, 0.0, sh - 1.0);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  // In the last column or row the neighbour is the pixel itself, which keeps the read inside the
  // picture; its weight is 0 there.
  const int x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
  const auto at = [&](int px, int py) { return src[(static_cast<size_t>(py) * sw + px) * 4 + channel]; };
  const double top = at(x0, y0) * (1 - (fx - x0)) + at(x1, y0) * (fx - x0);
  const double bottom = at(x0, y1) * (1 - (fx - x0)) + at(x1, y1) * (fx - x0);
  return top * (1 - (fy - y0)) + bottom * (fy - y0);
}

TEST(RenderUtil, LiftsTheBlueDifferenceByHalfTheLevel) {
  // Sixteen luminance bytes, then four of blue difference from 16 and four of red from 20.
  std::vector<uint8_t> picture(4 * 4 * 3 / 2, 100);
  picture[16] = 240;
  // Half of level 1 is 0 in whole numbers, so 100 stays.
  RU::doLessYellowProcress_C(picture.data(), 4, 4, 1);
  EXPECT_EQ(picture[17], 100);
  RU::doLessYellowProcress_C(picture.data(), 4, 4, 30);
  EXPECT_EQ(picture[0], 100);  // Luminance.
  // 240 + 30 / 2 is exactly 255, the top of a byte.
  EXPECT_EQ(picture[16], 255);
  EXPECT_EQ(picture[17], 115);
  EXPECT_EQ(picture[20], 100);  // The red difference.
}

TEST(RenderUtil, ToneMappingFollowsTheCurve) {
  std::vector<uint8_t> plane(64 * 36);
  // Levels run from 20 to 199, so none is black and the plane is never flat.
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>(20 + (i * 7) % 180);
  const std::vector<int> expected = NaiveToneMapping(plane);
  ASSERT_EQ(RU::YUVALTMRetinex(plane.data(), 64, 36, 64), 0);
  for (size_t i = 0; i < plane.size(); ++i) ASSERT_NEAR(plane[i], expected[i], 1) << i;

  struct Case {
    std::vector<uint8_t> plane;
    std::vector<uint8_t> mapped;
  };
  // Each case is copied because the mapping overwrites its plane.
  for (Case c : {Case{{100, 100, 100, 100}, {128, 128, 128, 128}}, Case{{0, 0, 0, 0}, {0, 0, 0, 0}},
                 Case{{10, 200, 200, 10}, {0, 255, 255, 0}}}) {
    RU::YUVALTMRetinex(c.plane.data(), 2, 2, 2);
    EXPECT_EQ(c.plane, c.mapped);
  }
}

TEST(RenderUtil, FindsExtremesAndRefusesEmptySizes) {
  // The largest byte is the seventeenth, so a scan that stopped after sixteen would answer 3.
  std::vector<uint8_t> bytes(17, 3);
  bytes[16] = 9;
  EXPECT_EQ(RU::GetMaxValue(bytes.data(), 17), 9);
  EXPECT_EQ(RU::GetMaxValue(bytes.data(), 0), 0);
  // Four rows of four cover only the first sixteen bytes, so the 9 stays outside.
  EXPECT_EQ(RU::GetMaxValue(bytes.data(), 4, 4, 4), 3);
  const float values[] = {2, 4};
  uint8_t out[2] = {7, 7};
  EXPECT_EQ(RU::Normalize(values, out, 0, 1), -1);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(RU::Normalize(values, out, 2, 1), 0);
  EXPECT_THAT(out, testing::ElementsAre(0, 255));
}

TEST(RenderUtil, StretchesAgreeWithBilinearOnASmoothPicture) {
  const std::vector<uint8_t> source = Gradient(160, 90);
  for (const auto stretch : {&RenderUtil::SR_StrechTexture, &RenderUtil::StrechTextureToCanvasBySmarrtSharpen,
                             &RenderUtil::StrechTextureToCanvasBySmarrtSharpenV2}) {
    std::vector<uint8_t> target(static_cast<size_t>(320) * 180 * 4);
    stretch(source.data(), 160, 90, target.data(), 320, 180);
    // The outermost pixels and the alpha channel are left out of the comparison.
    for (int y = 1; y < 178; ++y)
      for (int x = 1; x < 318; ++x)
        for (int channel = 0; channel < 3; ++channel)
          ASSERT_NEAR(target[(static_cast<size_t>(y) * 320 + x) * 4 + channel],
                      NaiveBilinear(source, 160, 90, 320, 180, x, y, channel), 4)
              << x << "," << y;
  }
}

TEST(RenderUtil, APictureBarelySmallerThanItsCanvasIsCentredOnBlack) {
  const std::vector<uint8_t> source = Gradient(64, 36);
  for (const auto stretch :
       {&RenderUtil::StrechTextureToCanvasBySmarrtSharpen, &RenderUtil::StrechTextureToCanvasBySmarrtSharpenV2}) {
    // Filled with a colour that is neither black nor the picture's, so a border that was not
    // written would show.
    std::vector<uint8_t> target(static_cast<size_t>(74) * 46 * 4, 0x55);
    stretch(source.data(), 64, 36, target.data(), 74, 46);
    const auto pixel = [&](int x, int y) {
      uint32_t value;
      std::memcpy(&value, &target[(static_cast<size_t>(y) * 74 + x) * 4], 4);
      return value;
    };
    // The canvas is 10 larger each way, so the picture starts at 5, 5 and ends before 69, 41.
    // These two pixels touch its corners from outside.
    EXPECT_EQ(pixel(4, 4), 0xFF000000u);
    EXPECT_EQ(pixel(69, 41), 0xFF000000u);
    // The rows are compared byte for byte, which holds only if the picture is copied without
    // scaling. Source row 35, the last, lands in row 40.
    EXPECT_EQ(std::memcmp(&target[(5 * 74 + 5) * 4], &source[0], 64 * 4), 0);
    EXPECT_EQ(std::memcmp(&target[(40 * 74 + 5) * 4], &source[35 * 64 * 4], 64 * 4), 0);
  }
  // A null picture is refused.
  std::vector<uint8_t> target(16, 1);
  RenderUtil::SR_StrechTexture(nullptr, 2, 2, target.data(), 2, 2);
  EXPECT_EQ(target, std::vector<uint8_t>(16, 1));
}

}  // namespace
