/*
 * Runs Warp and Stretch2d as one-layer nets on small images and compares each output sample with a
 * directly computed one. Warp takes an image and a two-plane field, horizontal displacement in
 * plane 0 and vertical in plane 1, and reads the image at each output position plus its
 * displacement. Fields or factors that do not fit must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "compute/vqn/tests/image_layer_net.h"

// The warp against a bilinear sampler written from its rule, and the stretch.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using test_nets::OneLayer;
using test_nets::RunOnce;
using testing::LayerSpec;

// 0 where a corner carrying weight lies outside the image or the position is not finite.
double Sample(const Image& image, int c, double sx, double sy) {
  if (!std::isfinite(sx) || !std::isfinite(sy)) return 0;
  // At a whole position floor and ceil agree and the fraction is 0, so all weight falls on one
  // sample. In a width of 7, sx = 6.25 puts 0.25 of the weight on column 7, outside; the 0.75 left
  // inside fails the test below and gives 0.
  double x0 = std::floor(sx), y0 = std::floor(sy), x1 = std::ceil(sx), y1 = std::ceil(sy);
  double a = sx - x0, b = sy - y0;
  const double xs[] = {x0, x1, x0, x1}, ys[] = {y0, y0, y1, y1};
  const double weights[] = {(1 - a) * (1 - b), a * (1 - b), (1 - a) * b, a * b};
  double value = 0, inside = 0;
  for (int k = 0; k < 4; ++k) {
    // The bounds are compared as doubles before the casts, because a position such as 1e30 does
    // not fit an int.
    if (xs[k] < 0 || ys[k] < 0 || xs[k] >= image.w || ys[k] >= image.h) continue;
    inside += weights[k];
    value += weights[k] * image.at(c, static_cast<int>(ys[k]), static_cast<int>(xs[k]));
  }
  // The limit sits just under 1 so that rounding in the four weights does not reject a position
  // fully inside.
  return inside >= 0.9999 ? value : 0;
}

TEST(WarpLayer, SamplesTheImageAtTheDisplacedPositions) {
  const int c = 2, h = 5, w = 7;
  LayerSpec warp{"Warp", "warped", {"image", "flow"}, {"warped"}};
  Net net(OneLayer(warp, {{"image", {c, h, w}}, {"flow", {2, h, w}}}), {"image", "flow"}, VQNRUNNINGMODE_C);
  ASSERT_EQ(net.code, VQN_OK);
  Image image = test_nets::Seeded(c, h, w, 1, 0, 10);
  const float inf = std::numeric_limits<float>::infinity();
  for (auto [dx, dy] : {std::pair{0.0f, 0.0f}, {0.5f, 0.5f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {0.0f, inf}, {1e30f, 0.0f}}) {
    SCOPED_TRACE(::testing::Message() << dx << ", " << dy);
    Image flow = test_nets::Seeded(2, h, w, 2, -2, 2);  // seeded fields, with one uniform one in plane 0 and 1
    // For the 0, 0 pair only columns 0 to 3 are overwritten and the rest keep their seeded
    // displacements. The other pairs fill the whole field; NAN does so too, since it compares
    // unequal to 0.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (dx != 0 || dy != 0 || x < 4) flow.at(0, y, x) = dx, flow.at(1, y, x) = dy;
    Image out{c, h, w, std::vector<float>(c * h * w)};
    ASSERT_EQ(net.Run({&image, &flow}, out), VQN_OK);
    for (int k = 0; k < c; ++k)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          EXPECT_NEAR(out.at(k, y, x), Sample(image, k, x + flow.at(0, y, x), y + flow.at(1, y, x)), 1e-4)
              << k << "," << y << "," << x;
  }
}

TEST(WarpLayer, RefusesAFieldOfAnotherShape) {
  LayerSpec warp{"Warp", "warped", {"image", "flow"}, {"warped"}};
  // First a field with one plane instead of two, then one narrower than the image.
  EXPECT_EQ(RunOnce(OneLayer(warp, {{"image", {1, 3, 3}}, {"flow", {1, 3, 3}}})), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(RunOnce(OneLayer(warp, {{"image", {1, 3, 3}}, {"flow", {2, 3, 2}}})), VQN_ERR_INVALID_PARAM);
}

TEST(Stretch2dLayer, RepeatsEverySampleAlongTheRow) {
  LayerSpec stretch{"Stretch2d", "wide", {"data"}, {"wide"}, {"3", "1"}};
  stretch.params["magnification"] = 3;
  Net net(OneLayer(stretch, {{"data", {2, 2, 3}}}), {"data"}, VQNRUNNINGMODE_C);
  ASSERT_EQ(net.code, VQN_OK);
  Image in{2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, out{2, 2, 9, std::vector<float>(36)};
  ASSERT_EQ(net.Run({&in}, out), VQN_OK);
  // Output columns 0 to 2 read input column 0, so the first row 1, 2, 3 becomes 1, 1, 1, 2, 2, 2,
  // 3, 3, 3.
  for (int c = 0; c < 2; ++c)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 9; ++x) EXPECT_EQ(out.at(c, y, x), in.at(c, y, x / 3));
  stretch.params["magnification"] = 0;
  EXPECT_NE(RunOnce(OneLayer(stretch, {{"data", {1, 2, 2}}})), VQN_OK);
}

}  // namespace
}  // namespace vqn
