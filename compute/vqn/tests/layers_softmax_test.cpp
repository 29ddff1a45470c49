#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using layer_cases::Layer;
using testing::Blob;

const testing::Evaluator& Softmax() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Softmax", [](const testing::LayerSpec&, const std::vector<Blob>& in) {
      Blob out = in.at(0);
      for (int i = 0; i < out.n; ++i)
        for (int y = 0; y < out.h; ++y)
          for (int x = 0; x < out.w; ++x) {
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
  auto approximate = Layer("Softmax", {});
  approximate.params["approximate"] = true;
  layer_cases::ExpectAllModes(approximate, Softmax(), 1e-5, true);
}

TEST(SoftmaxFamily, RefusesAWrongTokenCountOrANonBooleanSwitch) {
  testing::LayerCase tokens{Layer("Softmax", {"0"}), {{"in0", 1, 2, 1, 3}}};
  EXPECT_EQ(testing::CheckLayer(tokens, Softmax(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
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

}  // namespace
}  // namespace vqn
