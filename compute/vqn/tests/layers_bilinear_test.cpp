/*
 * Checks bilinear upsampling against Resize, a double-precision evaluator that works out the
 * output size and then blends four input pixels for each output position. ByStride and ToSize
 * build the two layer types with their tokens and params, and ExpectEveryMode sends them through
 * CheckLayer in each float mode. Two further tests ask layers made by the registry for their
 * output shape alone, and expect errors for parameters that are missing or malformed or that leave
 * an empty output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/tests/layer_cases.h"

// Bilinear upsampling by a stride or to a size, under both sampling rules, in every float mode.
namespace vqn {
namespace {

using testing::Blob;
using testing::InputSpec;
using testing::LayerSpec;

// The evaluator reads the layer's parameters from `params`, whichever form the layer itself is loaded from.
Blob Resize(const LayerSpec& layer, const Blob& in) {
  const Json::Value& p = layer.params;
  bool align = p.get("align_corners", 1).asInt() == 1;
  int h = 0, w = 0;
  if (layer.type == "Bilinearupsampling") {
    // The size is a single-precision product cut to an integer: 3 rows at stride 1.5 give 4.5,
    // hence 4, and at 0.2 give 0.6, hence none.
    float stride = p["stride"].asFloat();
    h = static_cast<int>(static_cast<float>(in.h) * stride);
    w = static_cast<int>(static_cast<float>(in.w) * stride);
  } else {
    h = p["obj_height"].asInt();
    w = p["obj_width"].asInt();
    // Height and width fall back to their scales separately, so a height of 0 with scale 2 and a
    // width of 9 turn 5 x 7 into 10 x 9.
    if (h == 0) h = static_cast<int>(static_cast<float>(in.h) * p["scale_h"].asFloat());
    if (w == 0) w = static_cast<int>(static_cast<float>(in.w) * p["scale_w"].asFloat());
  }
  // Maps an output position to an input coordinate. Aligned, the end positions coincide: going
  // from 3 to 6, x 5 gives 5 * 2 / 5 = 2. Otherwise pixel centres are matched, so x 0 gives -0.25
  // and x 5 gives 2.25, which the clamp turns into 0 and 2. The test on `to` avoids a division by
  // zero.
  auto source = [align](int x, int from, int to) {
    if (align) return to > 1 ? x * double(from - 1) / (to - 1) : 0.0;
    return std::clamp((x + 0.5) * from / to - 0.5, 0.0, double(from - 1));
  };
  Blob out = Blob::Shaped(in.n, in.c, h, w);
  for (int i = 0; i < in.n; ++i)
    for (int k = 0; k < in.c; ++k)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          double sy = source(y, in.h, h), sx = source(x, in.w, w);
          // The coordinate is never negative, so the cast rounds down. At the last row or column
          // the neighbour is limited to the same pixel; the fraction is 0 there, so its weight
          // does not matter.
          int y0 = static_cast<int>(sy), x0 = static_cast<int>(sx);
          int y1 = std::min(y0 + 1, in.h - 1), x1 = std::min(x0 + 1, in.w - 1);
          double fy = sy - y0, fx = sx - x0;
          double top = in.at(i, k, y0, x0) * (1 - fx) + in.at(i, k, y0, x1) * fx;
          double bottom = in.at(i, k, y1, x0) * (1 - fx) + in.at(i, k, y1, x1) * fx;
          out.at(i, k, y, x) = top * (1 - fy) + bottom * fy;
        }
  return out;
}

const testing::Evaluator& Bilinear() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    for (const char* type : {"Bilinearupsampling", "Bilinearupsampling2Size"})
      e.Register(type, [](const LayerSpec& layer, const std::vector<Blob>& in) {
        return std::vector<Blob>{Resize(layer, in.at(0))};
      });
    return e;
  }();
  return evaluator;
}

LayerSpec ByStride(const std::string& stride, int align) {
  auto layer = layer_cases::Layer("Bilinearupsampling", {stride, std::to_string(align)});
  layer.params["stride"] = std::stod(stride);
  layer.params["align_corners"] = align;
  return layer;
}

// The line form gives the width first.
LayerSpec ToSize(int h, int w, int align, float scale_h = 0, float scale_w = 0) {
  // The tokens carry no scales, so a size of 0 can only be tried through the JSON form.
  auto layer =
      layer_cases::Layer("Bilinearupsampling2Size", {std::to_string(w), std::to_string(h), std::to_string(align)});
  layer.params["obj_height"] = h;
  layer.params["obj_width"] = w;
  layer.params["scale_h"] = scale_h;
  layer.params["scale_w"] = scale_w;
  layer.params["align_corners"] = align;
  return layer;
}

// The failure text prints the first token, so the layer needs at least one.
void ExpectEveryMode(const LayerSpec& layer, const InputSpec& shape, bool from_json = false) {
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    testing::LayerCase test{layer, {shape}, {}, 1e-5, from_json};
    auto result = testing::CheckLayer(test, Bilinear(), mode);
    EXPECT_EQ(result.code, 0) << layer.type << " mode " << mode << ": " << result.message;
    EXPECT_TRUE(result.message.empty()) << layer.type << " " << layer.tokens[0] << " mode " << mode << " input "
                                        << shape.n << "x" << shape.c << "x" << shape.h << "x" << shape.w << ": "
                                        << result.message;
  }
}

TEST(BilinearUpsampling, MatchesTheEvaluatorByStrideAndToSizeUnderBothRules) {
  for (int align : {1, 0}) {
    ExpectEveryMode(ByStride("2", align), {"in0", 1, 1, 3, 3});      // 6 x 6
    ExpectEveryMode(ByStride("1.5", align), {"in0", 1, 2, 3, 3});    // 4.5 truncated to 4
    ExpectEveryMode(ByStride("2", align), {"in0", 2, 5, 5, 9});      // rows of 18: tails in every vector width
    ExpectEveryMode(ByStride("0.5", align), {"in0", 2, 3, 12, 37});  // shrinking
    ExpectEveryMode(ToSize(7, 33, align), {"in0", 2, 3, 4, 11});
    ExpectEveryMode(ToSize(5, 5, align), {"in0", 1, 6, 5, 5});  // the same size
    ExpectEveryMode(ToSize(0, 0, align, 2, 3), {"in0", 1, 2, 5, 7}, true);
  }
  ExpectEveryMode(ToSize(1, 1, 1), {"in0", 2, 3, 4, 9});  // a single position takes the first corner
}

TEST(BilinearUpsampling, ShapesTheOutputByStrideOrByTheScalesWhenBothObjectSizesAre0) {
  VqnLayerMapInit();
  auto creators = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C);
  // One shape question: a layer, the height and width of its input, and the dimensions it should
  // answer with.
  struct Shaping {
    LayerSpec layer;
    int h, w;
    VqnBlobDimension_ expected;
  };
  const std::vector<Shaping> cases = {
      {ToSize(0, 0, 1, 2, 3), 5, 7, {1, 1, 10, 21}},
      {ByStride("1.5", 1), 3, 3, {1, 1, 4, 4}},
      {ByStride("2", 0), 3, 3, {1, 1, 6, 6}},
      {ToSize(0, 9, 1, 2, 3), 5, 7, {1, 1, 10, 9}},
  };
  for (const auto& c : cases) {
    auto layer = creators.at(c.layer.type)();
    layer->layer_type = c.layer.type;
    Json::Value description;
    description["layer_param"] = c.layer.params;
    ASSERT_EQ(layer->LoadParamJson(description, true), VQN_OK);
    auto input = std::make_shared<VqnTensor>();
    // The width goes in before the height.
    input->SetDimension(1, c.w, c.h, 1);
    VqnBlobDimension_ shape{};
    ASSERT_EQ(layer->GetOutputblobDimension(0, shape, {input}), VQN_OK);
    EXPECT_EQ(std::vector<int>({shape.n, shape.c, shape.h, shape.w}),
              std::vector<int>({c.expected.n, c.expected.c, c.expected.h, c.expected.w}));
  }
}

TEST(BilinearUpsampling, RefusesMissingParametersAndEmptyOutputs) {
  // The flag chooses JSON over tokens. The token cases call Layer directly, since ByStride would
  // throw from std::stod on "two". The second token of the sized type is the height, so "-3" is a
  // negative height.
  const std::vector<std::pair<LayerSpec, bool>> refused_at_load = {
      {layer_cases::Layer("Bilinearupsampling", {}), false},
      {layer_cases::Layer("Bilinearupsampling", {"two"}), false},
      {layer_cases::Layer("Bilinearupsampling2Size", {"4"}), false},
      {layer_cases::Layer("Bilinearupsampling2Size", {"4", "-3"}), false},
      {[] {
         // A height of 0 has to come from scale_h, so removing that key leaves nothing to compute
         // it from.
         auto layer = ToSize(0, 4, 1);
         layer.params.removeMember("scale_h");
         return layer;
       }(),
       true},
      {[] {
         auto layer = ByStride("2", 1);
         layer.params.removeMember("stride");
         return layer;
       }(),
       true},
  };
  for (const auto& [layer, json] : refused_at_load) {
    testing::LayerCase test{layer, {{"in0", 1, 1, 3, 3}}, {}, 1e-5, json};
    EXPECT_EQ(testing::CheckLayer(test, Bilinear(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM)
        << layer.type << " " << (layer.tokens.empty() ? "" : layer.tokens[0]);
  }
  // A stride that leaves no output position.
  testing::LayerCase empty{ByStride("0.2", 1), {{"in0", 1, 1, 3, 3}}};
  // The stride is a valid number, but 3 * 0.2 = 0.6 is cut to 0, and that is reported with a
  // different code from the load failures above.
  EXPECT_EQ(testing::CheckLayer(empty, Bilinear(), VQNRUNNINGMODE_AVX).code, VQN_ERR_INVALID_PARAM);
}

}  // namespace
}  // namespace vqn
