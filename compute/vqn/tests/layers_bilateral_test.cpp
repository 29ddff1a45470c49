/*
 * Compares the bilateral filter layer with a direct double-precision window sum, then checks how
 * it loads parameters, which maps it turns down and how it is registered. Filter turns a Settings
 * into a layer description that OneLayer wraps into a model; Net runs that model and Reference
 * computes the wanted map from the same Settings. The loading test uses a bare VqnBilateralFilter
 * instead, so it can read the fields after each load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/bilateral/bilateral_filter.h"
#include "compute/vqn/tests/image_layer_net.h"

// The bilateral filter against a double-precision window sum written from its rule, its two parameter forms and the
// maps it refuses.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using test_nets::OneLayer;
using test_nets::RunOnce;
using testing::LayerSpec;

struct Settings {
  int d;
  double sigma_color, sigma_space;
};

// Window positions past a border mirror through the centre.
Image Reference(const Image& in, const Settings& s) {
  Image out{1, in.h, in.w, std::vector<float>(in.data.size())};
  // Offsets run from -r to d - r - 1, so offset 0 is in every window: d 4 gives r 1 and -1 to 2, d
  // 5 gives r 2 and -2 to 2.
  const int r = (s.d - 1) / 2;
  for (int y = 0; y < in.h; ++y)
    for (int x = 0; x < in.w; ++x) {
      double centre = in.at(0, y, x), sum = 0, weights = 0;
      for (int oy = -r; oy < s.d - r; ++oy)
        for (int ox = -r; ox < s.d - r; ++ox) {
          // Each axis mirrors on its own. In row 0 the offset -2 reads row 2, the same row as
          // offset 2, which then counts twice. The mirrored index has to fall inside the map,
          // which holds for the smallest one used here, 5 x 6 with d up to 5.
          int yy = (y + oy < 0 || y + oy >= in.h) ? y - oy : y + oy;
          int xx = (x + ox < 0 || x + ox >= in.w) ? x - ox : x + ox;
          double v = in.at(0, yy, xx), dc = (centre - v) / s.sigma_color;
          // The centre pixel has weight 1, so the divisor below cannot be zero. A colour
          // difference of one sigma scales a weight by exp(-0.5), about 0.61.
          double weight =
              std::exp(-0.5 * dc * dc) * std::exp(-double(ox * ox + oy * oy) / (2 * s.sigma_space * s.sigma_space));
          sum += v * weight;
          weights += weight;
        }
      out.at(0, y, x) = static_cast<float>(sum / weights);
    }
  return out;
}

LayerSpec Filter(const Settings& s) {
  LayerSpec layer{"BilateralFilter", "smooth", {"map"}, {"smooth"}};
  layer.params["d"] = s.d;
  layer.params["sigmaColor"] = s.sigma_color;
  layer.params["sigmaSpace"] = s.sigma_space;
  layer.params["minColor"] = 0;
  layer.params["maxColor"] = 100;
  layer.params["mapCoefficient"] = 100.0;
  layer.params["useTableValue"] = true;
  return layer;
}

TEST(BilateralFilterLayer, MatchesTheWindowSum) {
  // d 1 copies; d 4 reaches one back and two ahead; d 5 mirrors two deep at every corner of a 5 × 6 map.
  const Settings cases[] = {{1, 5, 2}, {3, 0.5, 1}, {4, 2, 1.5}, {5, 5, 2}, {5, 1, 3}};
  for (const Settings& s : cases)
    for (auto [h, w] : {std::pair{5, 6}, {9, 13}}) {
      SCOPED_TRACE(::testing::Message() << "d " << s.d << " sigmas " << s.sigma_color << "," << s.sigma_space << " "
                                        << h << "x" << w);
      Net net(OneLayer(Filter(s), {{"map", {1, h, w}}}), {"map"}, VQNRUNNINGMODE_C);
      ASSERT_EQ(net.code, VQN_OK);
      Image in = test_nets::Seeded(1, h, w, 3, 0, 10), out{1, h, w, std::vector<float>(h * w)};
      ASSERT_EQ(net.Run({&in}, out), VQN_OK);
      Image want = Reference(in, s);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_NEAR(out.at(0, y, x), want.at(0, y, x), 1e-4) << y << "," << x;
      // A window of one pixel has weight 1 and divides by 1, so the result must be exactly equal,
      // not just close.
      if (s.d == 1) {
        EXPECT_EQ(out.data, in.data);
      }
      // Any weighted mean of equal values is that value, so a flat map shows up a divisor that
      // does not match the weights.
      Image flat{1, h, w, std::vector<float>(h * w, 7.25f)};
      ASSERT_EQ(net.Run({&flat}, out), VQN_OK);
      for (float v : out.data) EXPECT_FLOAT_EQ(v, 7.25f);
    }
}

TEST(BilateralFilterLayer, ReadsItsParametersInBothForms) {
  VqnBilateralFilter layer;
  Json::Value description;
  description["layer_param"] = Filter({3, 1.5, 0.75}).params;
  description["layer_param"]["minColor"] = 4;
  description["layer_param"]["maxColor"] = 40;
  description["layer_param"].removeMember("mapCoefficient");
  // The load fails for want of mapCoefficient, yet the keys that were given are already in the
  // fields, and no colour table exists.
  EXPECT_EQ(layer.LoadParamJson(description, true), VQN_ERR_MODEL_PARAM);
  EXPECT_EQ(layer.d, 3u);
  EXPECT_FLOAT_EQ(layer.sigmaColor, 1.5f);
  EXPECT_FLOAT_EQ(layer.sigmaSpace, 0.75f);
  EXPECT_EQ(layer.minColor, 4u);
  EXPECT_EQ(layer.maxColor, 40u);
  EXPECT_FLOAT_EQ(layer.mapCoefficient, 100.0f);
  EXPECT_EQ(layer.GetColorTable(), nullptr);
  description["layer_param"]["mapCoefficient"] = 2.5;
  description["layer_param"]["d"] = 0;
  EXPECT_EQ(layer.LoadParamJson(description, true), VQN_ERR_MODEL_PARAM);

  // The line form goes by position: d, the two sigmas, the colour limits, the coefficient and the
  // table switch. A successful load uses up the list.
  VqnTokenList tokens{"7", "2.5", "1.25", "3", "90", "50.5", "0"};
  ASSERT_EQ(layer.LoadParam(tokens, true), VQN_OK);
  EXPECT_TRUE(tokens.empty());
  EXPECT_EQ(layer.d, 7u);
  EXPECT_FLOAT_EQ(layer.sigmaColor, 2.5f);
  EXPECT_FLOAT_EQ(layer.sigmaSpace, 1.25f);
  EXPECT_EQ(layer.minColor, 3u);
  EXPECT_EQ(layer.maxColor, 90u);
  EXPECT_FLOAT_EQ(layer.mapCoefficient, 50.5f);
  EXPECT_FALSE(layer.useTableValue);
  // One token too many, too few, and a full set whose d is 0. Each list is a copy because
  // LoadParam takes tokens out of the one it gets.
  for (VqnTokenList bad : {VqnTokenList{"5", "5", "2", "0", "100", "5", "100", "1"}, VqnTokenList{"5", "5"},
                           VqnTokenList{"0", "5", "2", "0", "100", "100", "1"}}) {
    SCOPED_TRACE(bad.size());
    EXPECT_EQ(layer.LoadParam(bad, true), VQN_ERR_MODEL_PARAM);
  }
}

TEST(BilateralFilterLayer, RefusesMapsItCannotFilter) {
  const Settings s{5, 5, 2};
  // With d 5 a second plane or a side of 4 is refused, and 5 x 5 is the smallest map tried that
  // passes.
  EXPECT_EQ(RunOnce(OneLayer(Filter(s), {{"map", {2, 8, 8}}})), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(RunOnce(OneLayer(Filter(s), {{"map", {1, 4, 8}}})), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(RunOnce(OneLayer(Filter(s), {{"map", {1, 8, 4}}})), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(RunOnce(OneLayer(Filter(s), {{"map", {1, 5, 5}}})), VQN_OK);
}

TEST(BilateralFilterLayer, IsAPlainLayerThatRunsNothingInPlace) {
  VqnLayerMapInit();
  auto& registry = VqnLayerRegistry::ShareRegistry();
  EXPECT_EQ(registry.GetLayerCreatorMap(VQNRUNNINGMODE_C).count("BilateralFilter"), 1u);
  VqnBilateralFilter layer;
  VqnTensorList none;
  EXPECT_EQ(layer.ForwardInplace(nullptr, false, none), VQN_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace vqn
