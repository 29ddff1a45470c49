/*
 * Tests the layers that turn a key colour into transparency, first one by one and then as a chain.
 * KeyOf, Distance and RampOf recompute the expected values in double precision; Distancer and Ramp
 * build the layer descriptions that Net loads and runs in each of the Modes. In the chain a
 * distance map feeds a colour and an alpha adjustment, and ImgFusion blends their results with a
 * background. Config changes a layer of a loaded net by its name, and the new values stay for
 * later runs, so the order of Config and Run matters in these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/tests/image_layer_net.h"

// The chroma-key layers and the image fusion through the model engine, against per-pixel references written from
// their rules, and the whole chain keying a figure off a green screen onto a new background.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Modes;
using test_nets::Net;
using test_nets::OneLayer;
using test_nets::RunOnce;
using test_nets::Seeded;
using testing::LayerSpec;
using testing::ModelSpec;

// The key colour's Y, U, V over 255 and hue, from the matrix and the hue rule.
struct Key {
  // Y, U and V include the offsets of the matrix; h is in degrees, from 0 up to but not including
  // 360.
  double y, u, v, h;
};
// Pure green (0, 255, 0) comes out as about 0.677, 0.163 and 0.103 with hue 120. A grey has d 0
// and keeps hue 0, which avoids the division.
Key KeyOf(double r, double g, double b) {
  Key key{(0.182586 * r + 0.614231 * g + 0.062007 * b + 15.999974) / 255,
          (-0.100644 * r - 0.338572 * g + 0.439216 * b + 128.00005) / 255,
          (0.439216 * r - 0.398942 * g - 0.040274 * b + 128.00005) / 255, 0};
  double high = std::max({r, g, b}), low = std::min({r, g, b}), d = high - low;
  if (d > 0) {
    // Between red and magenta g - b is negative, so 6 is added before the remainder: (255, 0, 51)
    // gives 5.8 and so 348 degrees rather than -12.
    if (r == high)
      key.h = 60 * std::fmod((g - b) / d + 6, 6);
    else if (g == high)
      key.h = 60 * ((b - r) / d + 2);
    else
      key.h = 60 * ((r - g) / d + 4);
  }
  return key;
}

double Distance(const Key& key, double r, double g, double b, double luma_weight, double h_weight) {
  Key pixel = KeyOf(std::trunc(r), std::trunc(g), std::trunc(b));
  // luma_weight shares the squared difference between Y and the U, V pair; at 0 brightness plays
  // no part.
  double sum = luma_weight * std::pow(pixel.y - key.y, 2) +
               (1 - luma_weight) * (std::pow(pixel.u - key.u, 2) + std::pow(pixel.v - key.v, 2));
  // The cosine makes the hue wrap, so 359 and 1 degrees lie close together. The term grows from 0
  // to 0.04 · h_weight at the opposite hue.
  return 0.7 * std::sqrt(sum) + 0.02 * h_weight * (1 - std::cos((pixel.h - key.h) * M_PI / 180));
}

// Values outside 0…1 saturate, and the power bends the ramp downwards: 0.25 gives 0.125.
double RampOf(double x) { return std::pow(std::clamp(x, 0.0, 1.0), 1.5); }

// The layer is named "key", the name the tests pass to Config to change the key colour.
LayerSpec Distancer(int r, int g, int b) {
  LayerSpec layer{"CKUVDistance", "key", {"image"}, {"distance"}};
  layer.params["r"] = r, layer.params["g"] = g, layer.params["b"] = b;
  return layer;
}

// The layer takes the name of its output, so Config reaches it as "rgba" or "alpha". Both
// adjusting layers get all three settings, though in the references the alpha depends on
// smoothness and the colour on spill.
LayerSpec Ramp(const std::string& type, std::vector<std::string> inputs, const std::string& output, double similarity,
               double smoothness, double spill) {
  LayerSpec layer{type, output, std::move(inputs), {output}};
  layer.params["similarity"] = similarity, layer.params["smoothness"] = smoothness, layer.params["spill"] = spill;
  return layer;
}

// Odd widths and rows shorter than one vector.
constexpr std::array<int, 3> kShapes[] = {{3, 5, 13}, {3, 2, 7}, {3, 4, 1}};

TEST(ChromaKeyLayers, TheDistanceFollowsTheKeyAndItsConfiguration) {
  for (auto shape : kShapes)
    for (int32_t mode : Modes()) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " width " << shape[2]);
      Net net(OneLayer(Distancer(0, 255, 0), {{"image", shape}}), {"image"}, mode);
      ASSERT_EQ(net.code, VQN_OK);
      Image image = Seeded(3, shape[1], shape[2], 5, 0, 255);
      image.at(0, 0, 0) = 0, image.at(1, 0, 0) = 255, image.at(2, 0, 0) = 0;  // the key colour itself
      Image out{1, shape[1], shape[2], std::vector<float>(shape[1] * shape[2])};
      // The first round runs on the loaded key with weights of 0 for luma and 1 for hue; the
      // second replaces them through Config on the same net. The text spans lines and holds a
      // comment, which the parser has to accept.
      for (auto [config, luma, hue] : {std::tuple{"", 0.0, 1.0},
                                       {R"({"r": 10, "g": 200, "b": 30, "luma_weight":
          0.25, "h_weight": 2 /* comments are allowed */})",
                                        0.25, 2.0}}) {
        if (*config) {
          ASSERT_EQ(net.Config("key", config), VQN_OK);
        }
        Key key = *config ? KeyOf(10, 200, 30) : KeyOf(0, 255, 0);
        ASSERT_EQ(net.Run({&image}, out), VQN_OK);
        for (int y = 0; y < shape[1]; ++y)
          for (int x = 0; x < shape[2]; ++x) {
            double expected = Distance(key, image.at(0, y, x), image.at(1, y, x), image.at(2, y, x), luma, hue);
            // The vector form takes the hue's cosine to the nearest degree and the pixels untruncated.
            EXPECT_NEAR(out.at(0, y, x), expected, mode == VQNRUNNINGMODE_C ? 1e-5 : 0.01) << y << "," << x;
          }
        // Equal colour and hue leave both terms at 0. After the new configuration this pixel is no
        // longer the key.
        if (!*config) {
          EXPECT_NEAR(out.at(0, 0, 0), 0.0f, 1e-5f);
        }
      }
      // Refused texts and values change nothing.
      std::vector<float> before = out.data;
      // The fourth text gives a usable colour before its textual h_weight, so applying a text
      // piece by piece would alter the next output.
      for (const char* bad : {"not json", R"({"r": 300, "g": 0, "b": 0})", R"({"r": -1, "g": 0, "b": 0})",
                              R"({"r": 1, "g": 0, "b": 0, "h_weight": "strong"})", "[1, 2]"})
        EXPECT_NE(net.Config("key", bad), VQN_OK) << bad;
      EXPECT_EQ(net.Config("key", R"({"r": 1, "g": 2})"), VQN_OK);  // without "b" nothing changes
      ASSERT_EQ(net.Run({&image}, out), VQN_OK);
      EXPECT_EQ(out.data, before);
    }
}

TEST(ChromaKeyLayers, TheHueConstantDistanceAddsTheKeysHueTerm) {
  for (int32_t mode : Modes()) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    LayerSpec layer = Distancer(0, 255, 255);  // cyan: hue 180, so 0.035 · h_weight is added to every pixel
    layer.type = "CKSUVDistance";
    Net net(OneLayer(layer, {{"image", {3, 3, 11}}}), {"image"}, mode);
    ASSERT_EQ(net.code, VQN_OK);
    Image image = Seeded(3, 3, 11, 6, -20, 280);  // also beyond 0…255, which the plain form limits first
    Image out{1, 3, 11, std::vector<float>(33)};
    ASSERT_EQ(net.Run({&image}, out), VQN_OK);
    Key key = KeyOf(0, 255, 255);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x) {
        double rgb[3];
        for (int c = 0; c < 3; ++c) {
          // The plain form works on whole levels within range, while the vector form is compared
          // on the raw values.
          rgb[c] = image.at(c, y, x);
          if (mode == VQNRUNNINGMODE_C) rgb[c] = std::trunc(std::clamp(rgb[c], 0.0, 255.0));
        }
        Key pixel = KeyOf(rgb[0], rgb[1], rgb[2]);
        // There is no luma term, and the hue part depends on the key alone, so pixel.h is not
        // used.
        double expected = 0.7 * std::sqrt(std::pow(pixel.u - key.u, 2) + std::pow(pixel.v - key.v, 2)) + 0.035;
        EXPECT_NEAR(out.at(0, y, x), expected, 1e-4) << y << "," << x;
      }
  }
}

TEST(ChromaKeyLayers, TheAlphaMapThresholdsEveryPlane) {
  for (int32_t mode : Modes()) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    LayerSpec layer{"CKAlphaMap", "map", {"data"}, {"map"}};
    layer.params["upper"] = 0.8, layer.params["lower"] = 0.2;  // 204 and 51
    Net net(OneLayer(layer, {{"data", {3, 2, 9}}}), {"data"}, mode);
    ASSERT_EQ(net.code, VQN_OK);
    Image in = Seeded(3, 2, 9, 7, 0, 300), out{3, 2, 9, std::vector<float>(54)};
    // Hits both thresholds, the middle, where (127.5 - 51) / 153 = 0.5 gives 127.5, and a NaN in
    // the last pixel of the last plane.
    in.at(0, 0, 0) = 51, in.at(0, 0, 1) = 204, in.at(0, 0, 2) = 127.5f, in.at(2, 1, 8) = NAN;
    ASSERT_EQ(net.Run({&in}, out), VQN_OK);
    for (int c = 0; c < 3; ++c)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) {
          float m = in.at(c, y, x);
          // NaN is expected to end up as 255; std::clamp would hand it back as NaN, hence the
          // separate case.
          double expected = std::isnan(m) ? 255 : std::clamp((m - 51.0) / 153.0, 0.0, 1.0) * 255;
          EXPECT_NEAR(out.at(c, y, x), expected, 1e-3) << c << "," << y << "," << x;
        }
    EXPECT_EQ(out.at(0, 0, 0), 0.0f);
    EXPECT_NEAR(out.at(0, 0, 2), 127.5f, 1e-4f);
  }
  LayerSpec no_lower{"CKAlphaMap", "map", {"data"}, {"map"}};
  no_lower.params["upper"] = 0.8;
  EXPECT_NE(RunOnce(OneLayer(no_lower, {{"data", {1, 2, 2}}})), VQN_OK);
}

TEST(ChromaKeyLayers, TheAdjustmentsFollowTheirRamps) {
  const double similarity = 0.1, smoothness = 0.4, spill = 0.2;
  for (auto shape : kShapes)
    for (int32_t mode : Modes()) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " width " << shape[2]);
      int h = shape[1], w = shape[2];
      // The distances reach past both ends of each ramp: zero up to 0.1, full from 0.3 for spill
      // and from 0.5 for smoothness.
      Image image = Seeded(3, h, w, 8, 0, 255), distance = Seeded(1, h, w, 9, -0.1f, 0.7f);
      Net alpha(OneLayer(Ramp("CKAlphaAdjust", {"distance"}, "alpha", similarity, smoothness, spill),
                         {{"distance", {1, h, w}}}),
                {"distance"}, mode);
      Net colour(OneLayer(Ramp("CKColorAdjust", {"image", "distance"}, "rgba", similarity, smoothness, spill),
                          {{"image", {3, h, w}}, {"distance", {1, h, w}}}),
                 {"image", "distance"}, mode);
      ASSERT_EQ(alpha.code, VQN_OK);
      ASSERT_EQ(colour.code, VQN_OK);
      Image a{1, h, w, std::vector<float>(h * w)}, rgba{4, h, w, std::vector<float>(4 * h * w)};
      ASSERT_EQ(alpha.Run({&distance}, a), VQN_OK);
      ASSERT_EQ(colour.Run({&image, &distance}, rgba), VQN_OK);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // A distance of 0.2 leaves d at 0.1: opacity is 0.25 ^ 1.5 * 255, about 31.9, and keep
          // is 0.5 ^ 1.5, about 0.35, so the colour is mostly its grey value.
          double d = distance.at(0, y, x) - similarity;
          double opaque = RampOf(d / smoothness) * 255, keep = RampOf(d / spill);
          double luma = 0.2126 * image.at(0, y, x) + 0.7152 * image.at(1, y, x) + 0.0722 * image.at(2, y, x);
          EXPECT_NEAR(a.at(0, y, x), opaque, 1e-3);
          EXPECT_NEAR(rgba.at(3, y, x), opaque, 1e-3);
          for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgba.at(c, y, x), image.at(c, y, x) * keep + (1 - keep) * luma, 1e-3);
        }
      // A ramp outside (0, 1] is refused and the earlier keys of the text stay applied.
      EXPECT_EQ(colour.Config("rgba", R"({"similarity": 0.3, "spill": 2})"), VQN_ERR_INVALID_PARAM);
      // Zero would be a divisor in the ramp. A text that does not parse yields a different code
      // from one with a bad value.
      EXPECT_EQ(alpha.Config("alpha", R"({"smoothness": 0})"), VQN_ERR_INVALID_PARAM);
      EXPECT_EQ(alpha.Config("alpha", "{\"smoothness\": "), VQN_ERR_MODEL_PARAM);
    }
}

TEST(ChromaKeyLayers, RefuseWrongChannelCountsShapesAndParameters) {
  auto colour = [](std::array<int, 3> image, std::array<int, 3> distance) {
    return OneLayer(Ramp("CKColorAdjust", {"image", "distance"}, "rgba", 0.1, 0.1, 0.1),
                    {{"image", image}, {"distance", distance}});
  };
  EXPECT_EQ(RunOnce(OneLayer(Distancer(0, 255, 0), {{"image", {4, 2, 2}}})), VQN_ERR_NOT_SUPPORTED);
  EXPECT_EQ(RunOnce(colour({3, 2, 2}, {2, 2, 2})), VQN_ERR_NOT_SUPPORTED);
  // Both plane counts fit here and only the widths differ, which gives another code than a wrong
  // plane count. The next call, with equal widths, passes.
  EXPECT_EQ(RunOnce(colour({3, 2, 4}, {1, 2, 3})), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(RunOnce(colour({3, 2, 4}, {1, 2, 4})), VQN_OK);
  EXPECT_NE(RunOnce(OneLayer(Ramp("CKAlphaAdjust", {"distance"}, "alpha", 0.1, 1.5, 0.1), {{"distance", {1, 2, 2}}})),
            VQN_OK);
  LayerSpec no_blue = Distancer(1, 2, 3);
  // At load the whole key is required, whereas a Config text without "b" is accepted.
  no_blue.params.removeMember("b");
  EXPECT_NE(RunOnce(OneLayer(no_blue, {{"image", {3, 2, 2}}})), VQN_OK);
  EXPECT_NE(RunOnce(OneLayer(Distancer(256, 0, 0), {{"image", {3, 2, 2}}})), VQN_OK);
}

TEST(ImgFusionLayer, BlendsByAlphaAndRefusesWrongInputs) {
  for (auto shape : kShapes)
    for (int32_t mode : Modes()) {
      int h = shape[1], w = shape[2];
      LayerSpec fusion{"ImgFusion", "fused", {"front", "back", "alpha"}, {"fused"}};
      // front has four planes like the output of CKColorAdjust, yet the result is checked against
      // its first three only; the weight comes from the separate alpha input.
      Net net(OneLayer(fusion, {{"front", {4, h, w}}, {"back", {3, h, w}}, {"alpha", {1, h, w}}}),
              {"front", "back", "alpha"}, mode);
      ASSERT_EQ(net.code, VQN_OK);
      Image front = Seeded(4, h, w, 1, 0, 255), back = Seeded(3, h, w, 2, 0, 255), alpha = Seeded(1, h, w, 3, 0, 255);
      Image out{3, h, w, std::vector<float>(3 * h * w)};
      ASSERT_EQ(net.Run({&front, &back, &alpha}, out), VQN_OK);
      for (int c = 0; c < 3; ++c)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // An alpha of 51 gives a = 0.2, a fifth of front and four fifths of back.
            double a = alpha.at(0, y, x) / 255.0;
            EXPECT_NEAR(out.at(c, y, x), (1 - a) * back.at(c, y, x) + a * front.at(c, y, x), 1e-3);
          }
    }
  LayerSpec fusion{"ImgFusion", "fused", {"front", "back", "alpha"}, {"fused"}};
  EXPECT_EQ(RunOnce(OneLayer(fusion, {{"front", {2, 2, 2}}, {"back", {3, 2, 2}}, {"alpha", {1, 2, 2}}})),
            VQN_ERR_NOT_SUPPORTED);
  EXPECT_EQ(RunOnce(OneLayer(fusion, {{"front", {3, 2, 2}}, {"back", {4, 2, 2}}, {"alpha", {1, 2, 2}}})),
            VQN_ERR_NOT_SUPPORTED);
  EXPECT_EQ(RunOnce(OneLayer(fusion, {{"front", {3, 2, 2}}, {"back", {3, 2, 3}}, {"alpha", {1, 2, 2}}})),
            VQN_ERR_INVALID_PARAM);
}

// A figure on a green screen, and the same figure on a blue one.
Image Scene(int h, int w, float r, float g, float b) {
  Image image{3, h, w, std::vector<float>(3 * h * w)};
  // The seed is fixed, so the green and the blue scene carry the same noise, up to 6 levels either
  // way.
  auto noise = testing::SeededValues(4, image.data.size(), 6.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool figure = std::hypot(x - w / 2.0, y - h / 2.0) < h / 3.0;
      float colour[3] = {figure ? 200.0f : r, figure ? 120.0f : g, figure ? 90.0f : b};
      for (int c = 0; c < 3; ++c) image.at(c, y, x) = std::clamp(colour[c] + noise[(c * h + y) * w + x], 0.0f, 255.0f);
    }
  return image;
}

TEST(ChromaKeyChain, PutsAFigureFromAGreenScreenOntoANewBackgroundAndTakesANewKey) {
  const int h = 36, w = 53;
  for (int32_t mode : Modes()) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    ModelSpec spec;
    for (auto [name, c] : {std::pair{"image", 3}, {"background", 3}}) {
      spec.inputs.push_back({name, 1, c, h, w});
      spec.layers.push_back({"Input", name, {name}, {name}});
    }
    // The distance feeds both adjusting layers, and the fusion needs both of their outputs, so the
    // layers are listed in that order.
    spec.layers.push_back(Distancer(30, 200, 40));
    spec.layers.push_back(Ramp("CKColorAdjust", {"image", "distance"}, "rgba", 0.05, 0.1, 0.1));
    spec.layers.push_back(Ramp("CKAlphaAdjust", {"distance"}, "alpha", 0.05, 0.1, 0.1));
    spec.layers.push_back({"ImgFusion", "out", {"rgba", "background", "alpha"}, {"out"}});
    spec.outputs = {"out"};
    Net net(spec, {"image", "background"}, mode);
    ASSERT_EQ(net.code, VQN_OK);
    Image background{3, h, w, std::vector<float>(3 * h * w)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        background.at(0, y, x) = 40, background.at(1, y, x) = 60, background.at(2, y, x) = 100.0f + 3 * x;
    Image out{3, h, w, std::vector<float>(3 * h * w)};
    // Reads out by reference, so it judges whatever the latest Run wrote.
    auto expect_keyed = [&](const Image& scene) {
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // A ring 1.5 pixels either side of the figure's edge is left out: with a radius of 12,
          // only pixels nearer than 10.5 or farther than 13.5 are compared.
          bool figure = std::hypot(x - w / 2.0, y - h / 2.0) < h / 3.0 - 1.5;
          bool screen = std::hypot(x - w / 2.0, y - h / 2.0) > h / 3.0 + 1.5;
          for (int c = 0; c < 3 && (figure || screen); ++c) {
            float want = figure ? scene.at(c, y, x) : background.at(c, y, x);
            if (std::fabs(out.at(c, y, x) - want) > 1.0f) ++wrong;
          }
        }
      EXPECT_EQ(wrong, 0);
    };
    Image green = Scene(h, w, 30, 200, 40), blue = Scene(h, w, 40, 40, 220);
    ASSERT_EQ(net.Run({&green, &background}, out), VQN_OK);
    expect_keyed(green);
    // Before the new key, the blue screen stays where it was.
    ASSERT_EQ(net.Run({&blue, &background}, out), VQN_OK);
    // The corner keeps its blue near 220, while the background has 100 there, so blue has not been
    // taken for the key.
    EXPECT_NEAR(out.at(2, 0, 0), blue.at(2, 0, 0), 1.0f);
    ASSERT_EQ(net.Config("key", R"({"r": 40, "g": 40, "b": 220, "h_weight": 1})"), VQN_OK);
    ASSERT_EQ(net.Run({&blue, &background}, out), VQN_OK);
    expect_keyed(blue);
  }
}

}  // namespace
}  // namespace vqn
