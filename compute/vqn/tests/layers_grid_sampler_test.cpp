/*
 * Runs a one-layer GridSampler network in each tested mode and compares every output value with a
 * bilinear sample computed in double precision. Sample turns a grid pair into a pixel position and
 * blends four neighbours, which Pixel fetches or replaces by zero. The grid holds an x plane and a
 * y plane per image, with -1 and 1 at the outer edges of the image. A second test expects grids of
 * the wrong shape to be refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compute/vqn/tests/image_layer_net.h"

// The grid sampler against bilinear samplers written from the two forms' rules.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using testing::LayerSpec;

// Takes whole-numbered positions. The bounds are tested before the casts, and a position outside
// the image counts as zero.
double Pixel(const Image& image, int c, double y, double x, int n = 0) {
  if (x < 0 || y < 0 || x >= image.w || y >= image.h / 1.0) return 0;
  return image
      .data[((static_cast<size_t>(n) * image.c + c) * image.h + static_cast<int>(y)) * image.w + static_cast<int>(x)];
}

// The plain form: zeros outside; the vector form: the position held to half a pixel outside.
double Sample(const Image& image, int c, double gx, double gy, bool clamped, int n = 0) {
  // Pixel centres lie at whole numbers: -1 maps to -0.5 and 1 to w - 0.5.
  double x = ((gx + 1) * image.w - 1) / 2, y = ((gy + 1) * image.h - 1) / 2;
  if (clamped) {
    // NaN is replaced first because std::clamp would pass it through. At -0.5 the floor is -1 and
    // the fraction 0.5, so the result is half of column 0 plus half of a zero.
    x = std::clamp(std::isnan(x) ? -0.5 : x, -0.5, image.w - 0.5);
    y = std::clamp(std::isnan(y) ? -0.5 : y, -0.5, image.h - 0.5);
  } else if (!std::isfinite(x) || !std::isfinite(y)) {
    return 0;
  }
  double x0 = std::floor(x), y0 = std::floor(y), a = x - x0, b = y - y0;
  return (1 - a) * (1 - b) * Pixel(image, c, y0, x0, n) + a * (1 - b) * Pixel(image, c, y0, x0 + 1, n) +
         (1 - a) * b * Pixel(image, c, y0 + 1, x0, n) + a * b * Pixel(image, c, y0 + 1, x0 + 1, n);
}

TEST(GridSamplerLayer, SamplesEveryImageBilinearly) {
  const int n = 2, c = 3, h = 4, w = 11;
  for (int32_t mode : test_nets::Modes()) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    LayerSpec sampler{"GridSampler", "sampled", {"image", "grid"}, {"sampled"}};
    test_nets::ModelSpec spec = test_nets::OneLayer(sampler, {{"image", {c, h, w}}, {"grid", {2, h, w}}});
    for (auto& input : spec.inputs) input.n = n;
    Net net(spec, {"image", "grid"}, mode);
    ASSERT_EQ(net.code, VQN_OK);
    Image image{n * c, h, w, test_nets::Seeded(n * c, h, w, 1, 0, 10).data};
    // Planes alternate x, y for each image, so image b has its x plane at 2b. The range passes 1
    // on both sides to reach outside the image.
    Image grid = test_nets::Seeded(2 * n, h, w, 2, -1.3f, 1.3f);
    // The identity, the outer edge, far outside and positions that are not finite.
    for (int x = 0; x < w; ++x) {
      // Row 0 of image 0 maps each pixel to itself: for x = 3 and w = 11 the grid holds 7/11 - 1,
      // which gives (7 - 1) / 2 = 3.
      grid.data[x] = (2.0f * x + 1) / w - 1, grid.data[h * w + x] = 1.0f / h - 1;
      // Only x is set here; y keeps its seeded values.
      grid.data[w + x] = x % 2 ? -1.0f : -2.0f;
    }
    grid.data[2 * w] = NAN, grid.data[2 * w + 1] = INFINITY, grid.data[h * w + 2 * w + 2] = -INFINITY;
    Image out{n * c, h, w, std::vector<float>(n * c * h * w)};
    ASSERT_EQ(net.Run({&image, &grid}, out), VQN_OK);
    const Image batch{c, h, w, image.data};  // one image's planes at a time, picked by the batch index
    for (int b = 0; b < n; ++b)
      for (int k = 0; k < c; ++k)
        for (int i = 0; i < h; ++i)
          for (int j = 0; j < w; ++j) {
            float gx = grid.data[((b * 2) * h + i) * w + j], gy = grid.data[((b * 2 + 1) * h + i) * w + j];
            // Every mode except VQNRUNNINGMODE_C is held to the clamped rule.
            double expected = Sample(batch, k, gx, gy, mode != VQNRUNNINGMODE_C, b);
            EXPECT_NEAR(out.data[((b * c + k) * h + i) * w + j], expected, 1e-4)
                << b << "," << k << "," << i << "," << j;
          }
    // The identity row reproduces the image.
    for (int x = 0; x < w; ++x) EXPECT_NEAR(out.at(0, 0, x), image.at(0, 0, x), 1e-5);
  }
}

TEST(GridSamplerLayer, RefusesAGridOfAnotherShape) {
  LayerSpec sampler{"GridSampler", "sampled", {"image", "grid"}, {"sampled"}};
  // The first grid has three planes instead of two, the second is four columns wide for an image
  // of three.
  EXPECT_EQ(test_nets::RunOnce(test_nets::OneLayer(sampler, {{"image", {1, 3, 3}}, {"grid", {3, 3, 3}}})),
            VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(test_nets::RunOnce(test_nets::OneLayer(sampler, {{"image", {1, 3, 3}}, {"grid", {2, 3, 4}}})),
            VQN_ERR_INVALID_PARAM);
}

}  // namespace
}  // namespace vqn
