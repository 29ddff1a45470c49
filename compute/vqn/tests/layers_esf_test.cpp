/*
 * Compares the four functions of the ESF layer with their standard library counterparts in double
 * precision, then drives layer objects directly. The direct part sets op_type on a registry-made
 * layer, runs it in place over one tensor, and then reuses that layer and tensor with function
 * numbers outside the range. A separate layer object receives a null and a missing parameter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/layers/esf/esf.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerSpec;

const testing::Evaluator& Functions() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("ESF", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      // The position is the function number in the token, so the order must follow the layer's own
      // numbering: 0 cosine, 1 sine, 2 arctangent, 3 logarithm.
      double (*functions[])(double) = {std::cos, std::sin, std::atan, std::log};
      Blob out = in.at(0);
      for (double& v : out.values) v = functions[std::stoi(layer.tokens.at(0))](v);
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

// Each function in every mode, at widths that leave row tails; the logarithm of the negative inputs is NaN in both.
TEST(EsfLayer, MatchesTheEvaluatorInEveryMode) {
  for (int op = 0; op < 4; ++op)
    layer_cases::ExpectAllModes(layer_cases::Layer("ESF", {std::to_string(op)}), Functions(), 1e-5);
}

TEST(EsfLayer, RunsInPlaceAndRefusesUnknownFunctions) {
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  VqnLayerMapInit();
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("ESF")();
    // Sets the function without loading parameters. The cast is unchecked and relies on the
    // registry returning a VQNESF in each mode.
    static_cast<VQNESF&>(*layer).op_type = VQNESF::kArcTangent;
    // Nine values leave one over after a vector of eight, and the large ones reach the flat ends
    // of the arctangent.
    std::vector<float> values{-1e6f, -1, 0, 1, 1e6f, 0.5f, 3, -2, 7};
    auto tensor = std::make_shared<VqnTensor>();
    tensor->SetDimension(1, 9, 1, 1);
    tensor->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data());
    VqnTensorList tensors{tensor};
    // The result overwrites the tensor, so the expected numbers come from the untouched vector.
    ASSERT_EQ(layer->ForwardInplace(resource, false, tensors), 0);
    std::vector<float> got(9);
    tensor->SyncToCustomBuff(resource, VQN_FP32_NCHW, got.data());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(got[i], std::atan(double(values[i])), 1e-6) << mode;

    // Values on both sides of the valid range 0 to 3, including its first neighbours.
    for (int op : {-1, 4, 7}) {
      static_cast<VQNESF&>(*layer).op_type = op;
      VqnTensorList outputs{std::make_shared<VqnTensor>()};
      EXPECT_EQ(layer->Forward(resource, false, tensors, outputs), VQN_ERR_NOT_SUPPORTED) << mode << " " << op;
      EXPECT_EQ(layer->ForwardInplace(resource, false, tensors), VQN_ERR_NOT_SUPPORTED) << mode << " " << op;
    }
  }
  VQNESF layer;
  Json::Value description;
  // The key is present but holds null, which must fail just like the empty token list below.
  description["layer_param"]["op_type"] = Json::nullValue;
  EXPECT_EQ(layer.LoadParamJson(description, true), VQN_ERR_MODEL_PARAM);
  VqnTokenList none;
  EXPECT_EQ(layer.LoadParam(none, true), VQN_ERR_MODEL_PARAM);
}

}  // namespace
}  // namespace vqn
