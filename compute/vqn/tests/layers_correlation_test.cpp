/*
 * Checks the Correlation layer's values, the shapes it refuses and how it loads parameters. One
 * Case drives both sides of the numeric check: Correlation turns it into the layer the net runs,
 * and Reference works out the expected maps from the same fields. The image handed to the net
 * takes its shape from the reference, so both must agree on the output size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/layers/correlation/correlation.h"
#include "compute/vqn/tests/image_layer_net.h"

// The correlation against a double-precision patch comparison over zero-padded maps, written from its rule.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using test_nets::OneLayer;
using test_nets::RunOnce;
using testing::LayerSpec;

struct Case {
  int multiply, kernel, displacement, pad, stride1, stride2;
  int c, h, w;
};

int OutSide(const Case& t, int extent) {
  // The halving truncates, so K = 2 adds nothing and K = 3 adds 1. With K = 3, D = 1, no padding
  // and stride1 = 3, a height of 10 gives ceil((10 - 4) / 3) = 2 rows.
  int border = t.displacement + (t.kernel - 1) / 2;
  return static_cast<int>(std::ceil(double(extent + 2 * t.pad - 2 * border) / t.stride1));
}

Image Reference(const Case& t, const Image& a, const Image& b) {
  const int r = t.displacement / t.stride2, g = 2 * r + 1, oh = OutSide(t, t.h), ow = OutSide(t, t.w);
  auto padded = [&](const Image& m, int c, int y, int x) {  // coordinates in the bordered map
    y -= t.pad, x -= t.pad;
    return y < 0 || x < 0 || y >= m.h || x >= m.w ? 0.0 : double(m.at(c, y, x));
  };
  Image out{g * g, oh, ow, std::vector<float>(size_t(g) * g * oh * ow)};
  for (int q = 0; q < g * g; ++q)
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x) {
        // This is the first corner of the patch, not its centre: the rows are y1 to y1 + K - 1.
        // Starting at D keeps y1 + dy at zero or above, as r * stride2 cannot exceed D.
        int x1 = t.displacement + t.stride1 * x, y1 = t.displacement + t.stride1 * y;
        // dx runs fastest over the channels. With D = 4 and stride2 = 2, r is 2 and g is 5, so q =
        // 0 is (dx, dy) = (-4, -4), q = 1 is (-2, -4) and q = 24 is (4, 4).
        int dx = t.stride2 * (q % g - r), dy = t.stride2 * (q / g - r);
        double sum = 0;
        for (int k = 0; k < t.kernel; ++k)
          for (int l = 0; l < t.kernel; ++l)
            for (int c = 0; c < t.c; ++c) {
              double va = padded(a, c, y1 + k, x1 + l), vb = padded(b, c, y1 + k + dy, x1 + l + dx);
              sum += t.multiply == 1 ? va * vb : std::fabs(va - vb);
            }
        // Padded zeros count in the divisor too, so patches over the edge are not rescaled.
        out.at(q, y, x) = static_cast<float>(sum / (t.kernel * t.kernel * t.c));
      }
  return out;
}

LayerSpec Correlation(const Case& t) {
  LayerSpec layer{"Correlation", "corr", {"a", "b"}, {"corr"}};
  layer.params["corr_multiply"] = t.multiply;
  layer.params["kernel_size"] = t.kernel;
  layer.params["max_displacement"] = t.displacement;
  layer.params["pad_size"] = t.pad;
  layer.params["stride1"] = t.stride1;
  layer.params["stride2"] = t.stride2;
  return layer;
}

TEST(CorrelationLayer, MatchesThePatchComparison) {
  const Case cases[] = {
      {1, 1, 0, 0, 1, 1, 3, 5, 6},   // one channel: the channel mean of the product per pixel
      {1, 1, 4, 4, 1, 2, 2, 9, 11},  // 25 displacements of -4 to 4 in steps of 2
      {0, 3, 2, 2, 1, 1, 2, 8, 7},   // absolute differences
      {1, 3, 1, 0, 3, 1, 1, 10, 9},  // H_out = ceil(6 / 3)
      {1, 3, 1, 0, 4, 1, 1, 10, 9},  // H_out = ceil(1.5)
      {1, 2, 2, 3, 2, 1, 2, 8, 10},  // an even patch
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(::testing::Message() << "multiply " << t.multiply << " K " << t.kernel << " D " << t.displacement
                                      << " p " << t.pad << " s " << t.stride1 << "," << t.stride2);
    Net net(OneLayer(Correlation(t), {{"a", {t.c, t.h, t.w}}, {"b", {t.c, t.h, t.w}}}), {"a", "b"}, VQNRUNNINGMODE_C);
    ASSERT_EQ(net.code, VQN_OK);
    Image a = test_nets::Seeded(t.c, t.h, t.w, 6, -1, 1), b = test_nets::Seeded(t.c, t.h, t.w, 7, -1, 1);
    for (int round = 0; round < 2; ++round) {  // the second with equal maps
      Image want = Reference(t, a, b);
      // An element the layer leaves unwritten keeps -99 and fails the comparison.
      Image got{want.c, want.h, want.w, std::vector<float>(want.data.size(), -99)};
      ASSERT_EQ(net.Run({&a, &b}, got), VQN_OK);
      for (size_t k = 0; k < want.data.size(); ++k) EXPECT_NEAR(got.data[k], want.data[k], 1e-5) << k;
      if (round == 1 && t.multiply == 0) {
        // Equal maps differ by exactly zero here, hence no tolerance. D = 2 with stride2 = 1 gives
        // 25 channels and centre 12, where 12 % 5 and 12 / 5 both equal r = 2.
        int centre = (want.c - 1) / 2;  // displacement (0, 0)
        for (int y = 0; y < want.h; ++y)
          for (int x = 0; x < want.w; ++x) EXPECT_EQ(got.at(centre, y, x), 0.0f);
      }
      b = a;
    }
  }
}

TEST(CorrelationLayer, RefusesMapsItCannotCompare) {
  // The border is 2 on each side, so 5 is the smallest side that leaves an output, while 3 gives 3
  // - 4 = -1. Unequal channel counts return a different code from unequal widths.
  const Case t{1, 3, 1, 0, 1, 1, 3, 6, 6};
  EXPECT_EQ(RunOnce(OneLayer(Correlation(t), {{"a", {3, 6, 6}}, {"b", {4, 6, 6}}})), VQN_ERR_INTERNAL);
  EXPECT_EQ(RunOnce(OneLayer(Correlation(t), {{"a", {3, 6, 6}}, {"b", {3, 6, 5}}})), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(RunOnce(OneLayer(Correlation(t), {{"a", {3, 3, 6}}, {"b", {3, 3, 6}}})), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(RunOnce(OneLayer(Correlation(t), {{"a", {3, 5, 5}}, {"b", {3, 5, 5}}})), VQN_OK);
  // An even patch whose last output, rounded up, would reach one past the border.
  const Case even{1, 2, 2, 3, 2, 1, 2, 7, 8};
  // Height 7 gives ceil((7 + 6 - 4) / 2) = 5 rows. The last patch starts at 2 + 2 * 4 = 10, and
  // with dy = 2 its second row is 13, but the bordered map ends at row 12.
  EXPECT_EQ(RunOnce(OneLayer(Correlation(even), {{"a", {2, 7, 8}}, {"b", {2, 7, 8}}})), VQN_ERR_INVALID_PARAM);
}

TEST(CorrelationLayer, ReadsItsParametersInBothForms) {
  VqnCorrelation layer;
  // Tokens come in the field order of Case, and a successful load consumes them.
  VqnTokenList tokens{"1", "3", "4", "4", "1", "2"};
  ASSERT_EQ(layer.LoadParam(tokens, true), VQN_OK);
  EXPECT_TRUE(tokens.empty());
  EXPECT_EQ(layer.kernel_size, 3);
  EXPECT_EQ(layer.max_displacement, 4);
  EXPECT_EQ(layer.stride2, 2);
  // Taken by value because LoadParam needs a list it can modify. The three lists have a missing
  // token, a zero stride1 and a zero kernel.
  for (VqnTokenList bad : {VqnTokenList{"1", "3", "4", "4", "1"}, VqnTokenList{"1", "3", "4", "4", "0", "1"},
                           VqnTokenList{"1", "0", "4", "4", "1", "1"}}) {
    SCOPED_TRACE(bad.size());
    EXPECT_EQ(layer.LoadParam(bad, true), VQN_ERR_MODEL_PARAM);
  }
  Json::Value description;
  description["layer_param"] = Correlation({0, 5, 2, 1, 2, 1, 1, 1, 1}).params;
  // The load fails, yet the fields checked below already hold the new values, so a failed load
  // does not leave the layer as it was.
  description["layer_param"].removeMember("stride1");
  EXPECT_EQ(layer.LoadParamJson(description, true), VQN_ERR_MODEL_PARAM);
  EXPECT_EQ(layer.corr_multiply, 0);
  EXPECT_EQ(layer.kernel_size, 5);
  EXPECT_EQ(layer.pad_size, 1);
  VqnTensorList none;
  EXPECT_EQ(layer.ForwardInplace(nullptr, false, none), VQN_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace vqn
