/*
 * Checks the video denoise filters, their noise detector, the edge-preserving blur and the byte
 * order of stored integers. ReferenceFilter and ReferenceBlur recompute the filters one pixel at a
 * time; the plain filters and both blur forms must match them exactly, while the AVX denoise
 * filters may differ by one grey level. The denoise filter carries state from frame to frame, so
 * reference and filters have to see the same frames in the same order from a fresh start.
 * DetectorRun feeds the detector synthetic frames and records the strength after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/image/denoise/blur_processing.h"
#include "compute/vqn/image/denoise/video_denoise_impl.h"
#include "compute/vqn/testing/model_writer.h"

// The denoise filters against a per-pixel reference written from their rules, at odd sizes and at 3840 × 2160.
namespace vqn {
namespace {

using Plane = std::vector<uint8_t>;

Plane SeededPlane(int width, int height, uint32_t seed, int low = 0, int high = 255) {
  // Values in ±1 are mapped to low..high: with 90 and 130, a value of 0 gives 90 + 0.5 · 40 = 110.
  auto values = testing::SeededValues(seed, static_cast<size_t>(width) * height, 1.0f);
  Plane plane(values.size());
  for (size_t i = 0; i < plane.size(); ++i)
    plane[i] = static_cast<uint8_t>(low + (values[i] * 0.5f + 0.5f) * static_cast<float>(high - low));
  return plane;
}

// Frame t: a seeded picture with seeded noise of ±amplitude on top.
Plane NoisyFrame(const Plane& picture, uint32_t t, int amplitude) {
  // The seed depends on the frame number, so the noise changes from frame to frame while the
  // picture stays.
  auto noise = testing::SeededValues(1000 + t, picture.size(), 1.0f);
  Plane frame(picture.size());
  for (size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<uint8_t>(std::clamp(picture[i] + static_cast<int>(noise[i] * amplitude), 0, 255));
  return frame;
}

// Both generations pixel by pixel, in the plain order of operations.
struct ReferenceFilter {
  ReferenceFilter(int w, int h, bool second) : width(w), height(h), v2(second) {
    size_t n = static_cast<size_t>(w) * h;
    // State starts at zero, as for a filter that has seen no frame; p is used by the first
    // generation only.
    x.assign(n, 0.0f), k.assign(n, 0.0f), prev.assign(n, 0.0f), r.assign(n, 0.0f), p.assign(n, 0.0f);
  }

  // Filters f in place and updates the state for the next frame. The default alpha equals the
  // strength the detector reports through its first 59 frames.
  void Run(Plane& f, float alpha = 0.1f) {
    Plane s = f;
    for (int row = 1; row + 1 < height; ++row)
      for (int col = 1; col + 1 < width; ++col) {
        int i = row * width + col;
        // The weights 1, 1, 4, 1, 1 add up to 8, hence the shift by 3. It reads f and writes s, so
        // smoothed neighbours do not feed back. Border pixels keep their raw value, and a plane
        // under 3 pixels in either direction has no interior.
        s[i] = static_cast<uint8_t>((f[i - 1] + 4 * f[i] + f[i + 1] + f[i - width] + f[i + width]) >> 3);
      }
    for (size_t i = 0; i < f.size(); ++i) {
      float sv = s[i];
      // The difference needs the previous frame's smoothed value, so prev is overwritten only
      // after it.
      float d = prev[i] - sv;
      prev[i] = sv;
      // Uses r and k as the previous frame left them; k is replaced further down.
      float rr = r[i] / (k[i] + 1.0f) + 1.0f;
      r[i] = rr;
      float kk;
      if (!v2) {
        // The grouping matters: the plain filter is compared for exact equality, and another order
        // of these float operations can round differently.
        float pp = (d * 0.15f) * d + p[i];
        kk = pp / (rr + pp);
        p[i] = (1.0f - kk) * pp;
      } else {
        float a = (alpha * d) * d + 1.0f;
        float g = (d * -0.01f + (d * -0.006f) * d) + 1.0f;
        // A large change drives g below 0 and the clamp makes it 0, so kk becomes a / a = 1 and
        // the old estimate drops out. For d = 13, g is 1 - 0.13 - 1.014 = -0.144; for d = 12 it is
        // still 0.016.
        float hh = g < 0.0f ? 0.0f : g < 1.0f ? g : 1.0f;
        kk = a / (rr * hh + a);
      }
      k[i] = kk;
      float u = (f[i] - x[i]) * kk + x[i];
      float out = kk * sv + u * (1.0f - kk);
      // The state keeps the unrounded value, while the pixel is cut down to a whole level, so
      // rounding does not build up over the frames.
      x[i] = out;
      f[i] = static_cast<uint8_t>(std::clamp(out, 0.0f, 255.0f));
    }
  }

  int width, height;
  bool v2;
  std::vector<float> x, k, prev, r, p;
};

int LargestDifference(const Plane& a, const Plane& b) {
  int worst = 0;
  // The bytes are promoted to int before subtracting, so negative differences survive. Both planes
  // must have the same size.
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

std::shared_ptr<VqnVideoDenoiseImpl> MakeImpl(bool v2, bool avx) {
  if (v2) return avx ? std::make_shared<VqnVideoDenoiseImplAVX_V2>() : std::make_shared<VqnVideoDenoiseImpl_V2>();
  return avx ? std::make_shared<VqnVideoDenoiseImplAVX>() : std::make_shared<VqnVideoDenoiseImpl>();
}

struct Size {
  int width, height;
};

TEST(VideoDenoiseFilter, BothGenerationsFollowThePerPixelReferenceFrameAfterFrame) {
  // Odd widths, planes too small for an interior or a vector group, the last row's shorter groups and 4K.
  const Size sizes[] = {{37, 23}, {1, 1}, {2, 7}, {20, 20}, {24, 3}, {33, 17}, {3840, 2160}};
  for (bool v2 : {false, true})
    for (auto size : sizes) {
      SCOPED_TRACE(::testing::Message() << (v2 ? "second" : "first") << " generation " << size.width << "x"
                                        << size.height);
      bool large = size.width * size.height > 1000000;
      ReferenceFilter reference(size.width, size.height, v2);
      auto plain = MakeImpl(v2, false);
      auto wide = MakeImpl(v2, true);
      ASSERT_EQ(plain->Initialize(nullptr, size.width, size.height, 3), 0);
      ASSERT_EQ(wide->Initialize(nullptr, size.width, size.height, 3), 0);
      Plane picture = SeededPlane(size.width, size.height, 7);
      for (uint32_t t = 0; t < (large ? 2u : 5u); ++t) {
        Plane expected = NoisyFrame(picture, t, 12);
        // Copied before the reference runs, because all three filter their plane in place and must
        // start from the same noisy frame.
        Plane by_plain = expected, by_wide = expected;
        reference.Run(expected);
        ASSERT_EQ(plain->DenoiseProcess(nullptr, by_plain.data()), 0);
        ASSERT_EQ(wide->DenoiseProcess(nullptr, by_wide.data()), 0);
        ASSERT_EQ(by_plain, expected) << "frame " << t;
        // The vector groups multiply by reciprocals: at most one grey level apart, and their state drifts no
        // further from frame to frame.
        EXPECT_LE(LargestDifference(by_wide, expected), 1) << "frame " << t;
      }
    }
}

TEST(VideoDenoiseFilter, AConstantPlaneApproachesItsValueFromBelow) {
  auto impl = MakeImpl(false, false);
  ASSERT_EQ(impl->Initialize(nullptr, 9, 9, 1), 0);
  // On the first frame the gain is 1500 / 1501, which gives about 99.99996 and is cut to 99. The
  // remaining error shrinks on later frames until the float reaches 100.
  for (int expected : {99, 99, 99, 100, 100, 100}) {
    Plane plane(81, 100);
    impl->DenoiseProcess(nullptr, plane.data());
    EXPECT_EQ(plane[40], expected);
    EXPECT_EQ(plane[0], expected);
  }
}

TEST(VideoDenoiseFilter, TheSecondGenerationFollowsALargeStepAtOnce) {
  auto impl = MakeImpl(true, VqnDevInfo::IsSupportAVX2(nullptr));
  ASSERT_EQ(impl->Initialize(nullptr, 16, 16, 1), 0);
  // Eight equal frames let the estimate settle, so that the step below is the only change the
  // filter sees.
  for (int t = 0; t < 8; ++t) {
    Plane still(256, 100);
    impl->DenoiseProcess(nullptr, still.data());
  }
  Plane dimmer(256, 87);  // a drop of 13: the clamp hands the pixel to the current frame
  impl->DenoiseProcess(nullptr, dimmer.data());
  EXPECT_EQ(dimmer, Plane(256, 87));
}

TEST(VideoDenoiseFilter, RejectsAnEmptyFrameSize) {
  // Both generations and both forms answer 2 for a zero or negative dimension.
  for (bool v2 : {false, true}) {
    EXPECT_EQ(MakeImpl(v2, false)->Initialize(nullptr, 0, 5, 1), 2);
    EXPECT_EQ(MakeImpl(v2, true)->Initialize(nullptr, 5, -1, 1), 2);
  }
}

// The detector measures the sample grid on frames 31 to 60 of every 60; the first of them only refreshes samples.
struct DetectorRun {
  // Feeds the detector flat frames of 100 in which only the sample points change. The frame
  // counter t runs on across calls of Frames, so the detector's 60-frame period stays in step.
  explicit DetectorRun(int w, int h) : width(w), height(h) { impl.Initialize(nullptr, w, h, 1); }

  // Sample points alternate by `step(k)` from frame to frame.
  template <typename Step>
  void Frames(int count, Step step) {
    for (int n = 0; n < count; ++n, ++t) {
      // Odd frames add step(k) to the sample points and even frames do not, so from one frame to
      // the next each point changes by exactly step(k). At width 48 the index is 192 · r + 4 · c:
      // every fourth pixel of every fourth row.
      Plane frame(static_cast<size_t>(width) * height, 100);
      int k = 0;
      for (int r = 0; r < height / 12; ++r)
        for (int c = 0; c < width / 4; ++c, ++k) frame[16 * (width / 4) * r + 4 * c] = 100 + (t % 2) * step(k);
      impl.NoiseDetector(frame.data());
      strengths.push_back(impl.strength());
    }
  }

  int width, height, t = 0;
  VqnVideoDenoiseImpl_V2 impl;
  std::vector<float> strengths;
};

TEST(VideoDenoiseDetector, MovesTheStrengthTowardTheMeasuredNoiseByBoundedSteps) {
  DetectorRun run(48, 36);  // 36 sample points; squared steps of 1, 1, 4 average 2 exactly
  run.Frames(200, [](int k) { return k % 3 == 2 ? 2 : 1; });
  // strengths[n] is the value after frame n + 1, so the first 59 entries come before the first
  // period ends.
  for (int n = 0; n < 59; ++n) EXPECT_EQ(run.strengths[n], 0.1f) << n;
  // The first period's mean takes the refreshing frame as 0: (0 + 29 · 2) / 30.
  float level = 58.0f / 30.0f;
  EXPECT_FLOAT_EQ(run.impl.noise_level(), level);
  // About 0.0863. Six steps of 0.002 lead from 0.1 down to 0.088, which is within one step of the
  // target and still above it, as the last checks require.
  float target = 1.0f / (level * 1.7f + 8.3f);
  EXPECT_NEAR(run.strengths[59], 0.098f, 1e-6f);
  for (size_t n = 60; n < run.strengths.size(); ++n)
    EXPECT_LE(std::fabs(run.strengths[n] - run.strengths[n - 1]), 0.002f + 1e-6f);
  EXPECT_LE(std::fabs(run.strengths.back() - target), 0.002f);
  EXPECT_GT(run.strengths.back(), target);
}

TEST(VideoDenoiseDetector, WithoutACountedSampleTheStrengthStaysDefined) {
  // Too short for a sample grid, and changes all too large to count.
  DetectorRun short_plane(64, 11), loud(64, 48);
  // A height of 11 gives 11 / 12 = 0 sample rows. A mean over no samples would be 0 / 0, so the
  // level must remain finite and the strength keep its start value.
  short_plane.Frames(300, [](int) { return 50; });
  loud.Frames(300, [](int) { return 120; });
  for (auto* run : {&short_plane, &loud}) {
    EXPECT_TRUE(std::isfinite(run->impl.noise_level()));
    EXPECT_EQ(run->strengths.back(), 0.1f);
  }
}

// The blur's recursion, pixel by pixel.
int Next(int level, int c, int p) { return (p * 256 + (c - p) * g_mu_u8[level][std::abs(c - p)]) >> 8; }

// Rows first, then columns on the result of the rows. In both directions a backward and a forward
// recursion start from the end pixels and are averaged, rounding down.
Plane ReferenceBlur(Plane image, int width, int height, int level) {
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &image[y * width];
    std::vector<int> back(width), fwd(width);
    back[width - 1] = row[width - 1];
    for (int x = width - 2; x >= 0; --x) back[x] = Next(level, back[x + 1], row[x]);
    fwd[0] = row[0];
    for (int x = 1; x < width; ++x) fwd[x] = Next(level, fwd[x - 1], row[x]);
    // Written only after both recursions have read the row's original pixels.
    for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>((back[x] + fwd[x]) >> 1);
  }
  // The first and last rows seed the column recursions but are not rewritten, so an image under 3
  // rows has nothing to filter vertically.
  if (height >= 3)
    for (int x = 0; x < width; ++x) {
      std::vector<int> q(height), back(height), fwd(height);
      for (int y = 0; y < height; ++y) q[y] = image[y * width + x];
      back[height - 1] = q[height - 1];
      for (int y = height - 2; y >= 1; --y) back[y] = Next(level, back[y + 1], q[y]);
      fwd[0] = q[0];
      for (int y = 1; y <= height - 2; ++y) fwd[y] = Next(level, fwd[y - 1], q[y]);
      for (int y = 1; y <= height - 2; ++y) image[y * width + x] = static_cast<uint8_t>((back[y] + fwd[y]) >> 1);
    }
  return image;
}

TEST(EdgePreservingBlur, BothFormsFollowTheRecursionAtEverySizeAndLevel) {
  const Size sizes[] = {{1, 1}, {5, 2}, {63, 9}, {65, 33}, {2700, 4}, {3, 2700}};
  for (auto size : sizes)
    for (int level : {-3, 0, 4, 9, 12}) {
      SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " level " << level);
      // The narrow range of 90 to 130 keeps neighbours at most 40 levels apart, so the recursion
      // does carry over between pixels.
      Plane image = SeededPlane(size.width, size.height, 3, 90, 130);
      // Levels outside 0 to 9 count as the nearest valid one: -3 acts as 0 and 12 as 9.
      Plane expected = ReferenceBlur(image, size.width, size.height, std::clamp(level, 0, 9));
      VqnBlurProcessing plain;
      VqnBlurProcessingVECT vect;
      ASSERT_EQ(plain.Initialize(size.width, size.height, level), 0);
      ASSERT_EQ(vect.Initialize(size.width, size.height, level), 0);
      Plane by_plain = image, by_vect = image;
      ASSERT_EQ(plain.BlurFilter(nullptr, by_plain.data()), 0);
      ASSERT_EQ(vect.BlurFilter(nullptr, by_vect.data()), 0);
      EXPECT_EQ(by_plain, expected);
      EXPECT_EQ(by_vect, expected);
    }
}

TEST(EdgePreservingBlur, KeepsFlatAreasAndEdgesAndRefusesAnEmptyImage) {
  VqnBlurProcessingVECT blur;
  ASSERT_EQ(blur.Initialize(40, 10, 0), 0);
  // With equal neighbours the weighted difference is 0, so Next returns the pixel itself.
  Plane flat(400, 77);
  blur.BlurFilter(nullptr, flat.data());
  EXPECT_EQ(flat, Plane(400, 77));
  Plane edge(400);
  for (int i = 0; i < 400; ++i) edge[i] = i % 40 < 20 ? 60 : 69;  // 9 levels stop the recursion at level 0
  Plane blurred = edge;
  blur.BlurFilter(nullptr, blurred.data());
  EXPECT_EQ(blurred, edge);
  // The shift rounds down in both directions. With a weight w from 1 to 255, (25600 - w) >> 8 is
  // 99 and (25600 + w) >> 8 is 100, so the value stays at 99 from below but reaches 100 from
  // above.
  EXPECT_EQ(Next(0, 99, 100), 99);
  EXPECT_EQ(Next(0, 101, 100), 100);
  EXPECT_EQ(VqnBlurProcessing().Initialize(0, 4, 1), 2);
}

TEST(ByteOrder, IntegersAreStoredMostSignificantByteFirst) {
  uint8_t bytes[4];
  // As a 32-bit two's complement number this is 0xF8A432EB, so 0xF8 comes first and 0xEB last. A
  // negative value also shows that the sign survives the round trip.
  SetInt(bytes, -123456789);
  EXPECT_EQ(bytes[0], 0xF8);
  EXPECT_EQ(bytes[3], 0xEB);
  int value = 0;
  GetInt(value, bytes);
  EXPECT_EQ(value, -123456789);
}

}  // namespace
}  // namespace vqn
