/*
 * Compares the Softmax and LogSoftmax layers with plain formulas held in one evaluator and found
 * there by layer type. The first three tests hand a layer description to shared helpers, which
 * compare results or report the code of a refused description. The last test drives a layer object
 * from the registry by hand: it loads the parameters once, then prepares and computes for each
 * shape, so whatever the object keeps from one shape meets the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using layer_cases::Layer;
using testing::Blob;

const testing::Evaluator& Softmax() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Softmax", [](const testing::LayerSpec&, const std::vector<Blob>& in) {
      // The copy supplies the output's shape; the sums and shares below read the untouched input.
      Blob out = in.at(0);
      for (int i = 0; i < out.n; ++i)
        for (int y = 0; y < out.h; ++y)
          for (int x = 0; x < out.w; ++x) {
            // Shares are taken over the channels at one position of one item: channel values 0 and
            // ln 3 sum to 1 + 3 = 4 and give 0.25 and 0.75.
            double sum = 0;
            for (int k = 0; k < out.c; ++k) sum += std::exp(in[0].at(i, k, y, x));
            for (int k = 0; k < out.c; ++k) out.at(i, k, y, x) = std::exp(in[0].at(i, k, y, x)) / sum;
          }
      return std::vector<Blob>{out};
    });
    e.Register("LogSoftmax", [](const testing::LayerSpec&, const std::vector<Blob>& in) {
      Blob out = in.at(0);
      for (int i = 0; i < out.n; ++i)
        for (int y = 0; y < out.h; ++y)
          for (int x = 0; x < out.w; ++x) {
            double sum = 0;
            for (int k = 0; k < out.c; ++k) sum += std::exp(in[0].at(i, k, y, x));
            // Subtracting the log of the sum avoids taking the log of a share that may have
            // underflowed to 0. Two equal channels of 0 give 0 - ln 2, about -0.693.
            for (int k = 0; k < out.c; ++k) out.at(i, k, y, x) = in[0].at(i, k, y, x) - std::log(sum);
          }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

TEST(SoftmaxFamily, MatchesTheEvaluatorInEveryModeExactOrApproximate) {
  layer_cases::ExpectAllModes(Layer("Softmax", {"0", "0", "0"}), Softmax());
  // The switch travels as a JSON parameter here, with the token list left empty.
  auto approximate = Layer("Softmax", {});
  approximate.params["approximate"] = true;
  layer_cases::ExpectAllModes(approximate, Softmax(), 1e-5, true);
}

TEST(SoftmaxFamily, RefusesAWrongTokenCountOrANonBooleanSwitch) {
  testing::LayerCase tokens{Layer("Softmax", {"0"}), {{"in0", 1, 2, 1, 3}}};
  EXPECT_EQ(testing::CheckLayer(tokens, Softmax(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
  // A JSON string is not a boolean, so the layer must refuse it rather than read it as true.
  auto layer = Layer("Softmax", {});
  layer.params["approximate"] = "yes";
  testing::LayerCase json{layer, {{"in0", 1, 2, 1, 3}}, {}, 1e-5, true};
  EXPECT_EQ(testing::CheckLayer(json, Softmax(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

TEST(SoftmaxFamily, LogSoftmaxMatchesTheEvaluator) {
  layer_cases::ExpectAllModes(Layer("LogSoftmax", {"0", "0", "0"}), Softmax());
  testing::LayerCase tokens{Layer("LogSoftmax", {}), {{"in0", 1, 2, 1, 3}}};
  EXPECT_EQ(testing::CheckLayer(tokens, Softmax(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

// The channel-block form subtracts each position's maximum, so inputs near 100, which overflow the planar forms'
// exponentials, still give their shares. One layer object takes several shapes in turn, growing and shrinking.
TEST(SoftmaxFamily, BlockFormSubtractsTheMaximumAndFollowsShapeChanges) {
  VqnLayerMapInit();
  auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_AVX_NC4HW4).at("Softmax")();
  layer->layer_type = "Softmax";
  Json::Value description;
  description["layer_param"]["approximate"] = true;
  ASSERT_EQ(layer->LoadParamJson(description, true), VQN_OK);
  EXPECT_FALSE(layer->support_inplace());
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  // Fields run n, c, h, w. Channel counts 6, 9 and 1 leave the last block of four partly filled,
  // while 4 fills it exactly.
  const std::vector<testing::InputSpec> shapes = {
      {"in0", 1, 6, 3, 5}, {"in0", 2, 9, 4, 7}, {"in0", 1, 1, 2, 3}, {"in0", 2, 4, 1, 17}};
  for (const auto& shape : shapes) {
    auto values = testing::SeededValues(7, size_t(shape.n) * shape.c * shape.h * shape.w, 3.0f);
    // exp(100) is about 2.7e43, beyond the largest float of about 3.4e38.
    for (auto& v : values) v += 100.0f;
    auto input = std::make_shared<VqnTensor>();
    // SetDimension takes width before height and channels last, unlike the n, c, h, w order of the
    // shape.
    input->SetDimension(shape.n, shape.w, shape.h, shape.c);
    ASSERT_EQ(input->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data()), VQN_OK);
    VqnTensorList inputs{input}, outputs{std::make_shared<VqnTensor>()};
    // The preparing pass comes first and is repeated for each shape, since the output's size
    // changes with it.
    for (bool prepare : {true, false}) ASSERT_EQ(layer->Forward(resource, prepare, inputs, outputs), VQN_OK);
    std::vector<float> got(values.size());
    ASSERT_EQ(outputs[0]->SyncToCustomBuff(resource, VQN_FP32_NCHW, got.data()), VQN_OK);
    auto expected =
        Softmax()
            .Run({{Layer("Softmax", {})}}, {{"in0", testing::FromFloats(values, shape.n, shape.c, shape.h, shape.w)}})
            .at("out0");
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_NEAR(got[i], expected.values[i], 1e-5) << shape.c << "x" << shape.h << "x" << shape.w << " at " << i;
  }
}

}  // namespace
}  // namespace vqn
