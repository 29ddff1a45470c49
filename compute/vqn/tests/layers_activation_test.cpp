#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "compute/vqn/tests/layer_cases.h"

// The activation families, each against the evaluator in every mode this processor has, with odd widths, two images
// and NaN in the inputs' row padding.
namespace vqn {
namespace {

using layer_cases::Layer;
using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

template <typename F>
testing::Reference Pointwise(F f) {
  return [f](const LayerSpec& layer, const std::vector<Blob>& in) {
    Blob out = in.at(0);
    for (int i = 0; i < out.n; ++i)
      for (int k = 0; k < out.c; ++k)
        for (int y = 0; y < out.h; ++y)
          for (int x = 0; x < out.w; ++x) out.at(i, k, y, x) = f(layer, in[0].at(i, k, y, x), k);
    return std::vector<Blob>{out};
  };
}

testing::Evaluator& Activations() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("ReLU", Pointwise([](const LayerSpec& layer, double x, int) {
                 double slope = std::stod(layer.tokens.at(0));
                 return x >= 0 ? x : x * slope;
               }));
    e.Register("ReLUX", Pointwise([](const LayerSpec& layer, double x, int) {
                 double bound = std::stod(layer.tokens.at(0));
                 return std::min(std::max(x, 0.0), bound);
               }));
    e.Register("PReLU", Pointwise([](const LayerSpec& layer, double x, int channel) {
                 double slope = layer.weights.at(layer.weights.size() > 1 ? channel : 0);
                 return x >= 0 ? x : x * slope;
               }));
    e.Register("Sigmoid", Pointwise([](const LayerSpec&, double x, int) { return 1 / (1 + std::exp(-x)); }));
    e.Register("Tanh", Pointwise([](const LayerSpec&, double x, int) { return std::tanh(x); }));
    e.Register("ELU", Pointwise([](const LayerSpec& layer, double x, int) {
                 double alpha = std::stod(layer.tokens.at(0));
                 return x >= 0 ? x : alpha * (std::exp(x) - 1);
               }));
    auto hard_sigmoid = [](double x) { return std::min(std::max(x + 3, 0.0), 6.0) / 6; };
    e.Register("HSigmoid", Pointwise([=](const LayerSpec&, double x, int) { return hard_sigmoid(x); }));
    e.Register("HSwish", Pointwise([=](const LayerSpec&, double x, int) { return x * hard_sigmoid(x); }));
    return e;
  }();
  return evaluator;
}

void ExpectAllModes(const LayerSpec& layer, double tolerance = 1e-5) {
  layer_cases::ExpectAllModes(layer, Activations(), tolerance);
}

TEST(ReLUFamily, MatchesTheEvaluatorInEveryMode) {
  for (const char* slope : {"0", "0.1", "-2"}) ExpectAllModes(Layer("ReLU", {slope}));
  for (const char* bound : {"6", "0.5", "-1"}) ExpectAllModes(Layer("ReLUX", {bound}));
}

TEST(PReLUFamily, MatchesTheEvaluatorWithOneSlopeOrOnePerChannel) {
  ExpectAllModes(Layer("PReLU", {"1"}, {0.25f}));
  // Five slopes cover every shape's channels.
  ExpectAllModes(Layer("PReLU", {"5"}, {0.1f, -0.2f, 0.3f, 2.0f, 0.0f}));
}

TEST(PReLUFamily, RefusesShortWeightsAndTooFewSlopes) {
  LayerCase short_weights{Layer("PReLU", {"3"}, {0.1f, 0.2f}), {{"in0", 1, 3, 2, 5}}};
  EXPECT_EQ(testing::CheckLayer(short_weights, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    LayerCase too_few{Layer("PReLU", {"2"}, {0.1f, 0.2f}), {{"in0", 1, 3, 2, 5}}};
    EXPECT_EQ(testing::CheckLayer(too_few, Activations(), mode).code, VQN_ERR_INVALID_PARAM) << mode;
  }
  LayerCase no_count{Layer("PReLU", {}), {{"in0", 1, 3, 2, 5}}};
  EXPECT_EQ(testing::CheckLayer(no_count, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
}

TEST(SigmoidAndTanh, MatchTheEvaluatorInEveryMode) {
  ExpectAllModes(Layer("Sigmoid", {}));
  // The vector tanh estimates a reciprocal (relative error up to 1.5 · 2^-12).
  ExpectAllModes(Layer("Tanh", {"0", "0", "0"}), 1e-3);
}

TEST(SigmoidAndTanh, TanhTakesExactlyThreeTokens) {
  for (auto tokens : {std::vector<std::string>{}, std::vector<std::string>{"0", "0", "0", "0"}}) {
    LayerCase test{Layer("Tanh", tokens), {{"in0", 1, 1, 1, 4}}};
    EXPECT_EQ(testing::CheckLayer(test, Activations(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
  }
}

TEST(EluAndHardActivations, MatchTheEvaluatorInEveryMode) {
  for (const char* alpha : {"0", "1", "0.3"}) ExpectAllModes(Layer("ELU", {alpha}));
  ExpectAllModes(Layer("HSigmoid", {}));
  ExpectAllModes(Layer("HSwish", {}));
}

}  // namespace
}  // namespace vqn
