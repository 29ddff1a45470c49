/*
 * Compares the scalar and AVX2 low-light kernels, byte for byte, with a slow reference that
 * computes each pixel from its neighbourhood mean and the tone curve. Reference takes two
 * predicates that describe where the kernels differ: which columns they write and which means they
 * round. The remaining tests check fixed points of the tone table and the dark/bright decision of
 * the detector, including which pixels it samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/image/lowlight/detect_low_light.h"
#include "compute/vqn/image/lowlight/low_light.h"
#include "compute/vqn/testing/model_writer.h"

// The low-light kernels against a per-pixel reference written from the tone rule, at odd sizes and at 3840 × 2160.
namespace vqn {
namespace {

using Plane = std::vector<uint8_t>;

// Maps a seeded value v to 40 + 40v, so 0.5 becomes 60 and -1 becomes 0.
Plane DarkPlane(int width, int height, uint32_t seed) {
  auto values = testing::SeededValues(seed, static_cast<size_t>(width) * height, 1.0f);
  Plane plane(values.size());
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>(40.0f + values[i] * 40.0f);
  return plane;
}

// Pixel p is stretched away from 3 by a gain that grows as the mean m falls, then bent by a power
// curve. For p = 30 and m = 0, g is about 0.112, c about 243 and the result 240.
int Tone(int p, int m) {
  float g = powf(static_cast<float>(m) * 0.0039f + 0.044f, 0.7f);
  float c = std::clamp((static_cast<float>(p) - 3.0f) / g + 3.0f, 0.0f, 255.0f);
  return static_cast<int>(std::clamp(powf(c / 255.0f, 1.22f) * 255.0f, 0.0f, 255.0f));
}

// `rounded(x)`: whether column x's mean is one the vector blocks round; `written(x)`: whether x is rewritten.
template <typename Rounded, typename Written>
Plane Reference(const Plane& in, int width, int height, Rounded rounded, Written written) {
  // Starting from a copy keeps the border and unwritten columns as they were. Neighbours are read
  // from the input, never from pixels already rewritten.
  Plane out = in;
  for (int y = 1; y + 1 < height; ++y)
    for (int x = 1; x + 1 < width; ++x) {
      if (!written(x)) continue;
      int i = y * width + x;
      int s = 4 * in[i] + in[i - 1] + in[i + 1] + in[i - width] + in[i + width];
      // Both forms take about 0.85 of the weighted average (the weights sum to 8), but one rounds
      // and the other truncates: s = 325 gives 35 rounded and 34 truncated.
      int m = rounded(x) ? (s * 3482 + 16384) >> 15 : static_cast<int>(static_cast<float>(s) * 0.10625f);
      out[i] = static_cast<uint8_t>(static_cast<float>(m) * 0.4f + static_cast<float>(Tone(in[i], m)) * 0.6f);
    }
  return out;
}

struct Size {
  int width, height;
};

TEST(LowLightKernels, FollowTheToneRulePixelByPixel) {
  VqnLowLight table;
  ASSERT_EQ(table.Init(), 0);
  // Width 3 has no room for a scalar pair and width 4 has one; 18 and 19 lie on either side of the
  // first vector block.
  const Size sizes[] = {{3, 3}, {4, 3}, {8, 5}, {9, 5}, {18, 4}, {19, 4}, {37, 23}, {3840, 2160}};
  for (auto size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    const int w = size.width, h = size.height;
    Plane in = DarkPlane(w, h, 11);
    // The scalar kernel writes pixel pairs from column 1 while the pair ends before the last column.
    Plane scalar = in;
    table.LowLightProcessing(scalar.data(), w, h);
    // An unpaired last interior column stays untouched: width 9 writes columns 1 to 6 and leaves
    // 7.
    auto paired = [&](int x) { return h >= 3 && w >= 4 && x <= ((w - 2) / 2) * 2; };
    EXPECT_EQ(scalar, Reference(
                          in, w, h, [](int) { return false; }, paired));
    if (!VqnDevInfo::IsSupportAVX2(nullptr)) continue;
    Plane wide = in, scratch(in.size()), means(w);
    LowLightProcess_AVX_Impl(scratch.data(), wide.data(), means.data(), table.table(), w, h);
    // Width 37 gives two blocks, so columns 1 to 32 use rounded means and 33 to 35 truncated ones.
    int blocks = w >= 19 ? (w - 19) / 16 + 1 : 0;  // blocks start at 1, 17, … while start + 17 < width
    EXPECT_EQ(wide, Reference(
                        in, w, h, [&](int x) { return x <= 16 * blocks; }, [](int) { return true; }));
  }
}

TEST(LowLightKernels, TheTableBrightensDarkPixelsAndKeepsBlack) {
  VqnLowLight table;
  table.Init();
  for (int m : {0, 100, 255}) {
    EXPECT_EQ(table.table()[0][m], 0);
    // At p = 3 the gain multiplies zero, so the mean has no influence and the power curve gives
    // about 1.13, truncated to 1.
    EXPECT_EQ(table.table()[3][m], 1);
  }
  EXPECT_GT(table.table()[30][0], 150);
  EXPECT_LE(table.table()[200][255], 200);
  Plane black(12 * 6, 0);
  table.LowLightProcessing(black.data(), 12, 6);
  EXPECT_EQ(black, Plane(12 * 6, 0));
}

TEST(LowLightDetector, TurnsDarkAndBrightWithHysteresis) {
  VqnDetectLowLight detector;
  ASSERT_EQ(detector.Init(), 0);
  std::vector<int> states;
  uint32_t mean = 0;
  for (int level : {50, 70, 70, 90, 90, 70}) {
    Plane frame(854 * 480, static_cast<uint8_t>(level));
    states.push_back(detector.DetectLowLightProcessing(frame.data(), 854, 480, 60, &mean));
    EXPECT_EQ(mean, static_cast<uint32_t>(level));
  }
  // The answer trails the level by one call: 50 still returns 0 and the first 90 still returns 1.
  // A level of 70 keeps the current state, 1 in the third call and 0 in the last.
  EXPECT_EQ(states, (std::vector<int>{0, 1, 1, 1, 0, 0}));
  // A null frame must return 0 without writing the mean.
  mean = 7;
  EXPECT_EQ(detector.DetectLowLightProcessing(nullptr, 854, 480, 60, &mean), 0);
  EXPECT_EQ(mean, 7u);
}

TEST(LowLightDetector, SamplesAFiveByFiveGrid) {
  VqnDetectLowLight detector;
  detector.Init();
  Plane frame(854 * 480, 200);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) frame[r * 96 * 854 + c * 170] = 0;  // every sample dark, the rest bright
  uint32_t mean = 99;
  detector.DetectLowLightProcessing(frame.data(), 854, 480, 60, &mean);
  EXPECT_EQ(mean, 0u);
}

}  // namespace
}  // namespace vqn
