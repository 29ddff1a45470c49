/*
 * Runs batch normalisation layers through CheckLayer beside a double-precision evaluator and
 * expects code 0 with an empty message in every float mode. TorchBn and Fused describe a layer
 * twice, as tokens and as params: the json flag says which form the layer loads, while Normalise
 * reads params in both cases. The weights are one flat record that the builders and Normalise must
 * lay out alike. The last test damages one part of a description at a time and expects a
 * particular error code.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/tests/layer_cases.h"

// Batch normalisation from running means and variances, alone and fused with a scale and a PReLU.
namespace vqn {
namespace {

using testing::Blob;
using testing::InputSpec;
using testing::LayerSpec;

// The weights of a layer over `channels`: means in [-1, 1], variances in [0.1, 2.1].
std::vector<float> MeansAndVariances(int channels) {
  auto means = testing::SeededValues(11, size_t(channels), 1.0f);
  auto variances = testing::SeededValues(12, size_t(channels), 1.0f);
  // Moves the seeded values from [-1, 1] to [0.1, 2.1], so the square root in Normalise never
  // meets a negative number.
  for (auto& v : variances) v += 1.1f;
  means.insert(means.end(), variances.begin(), variances.end());
  return means;
}

// out = (x − mean) / sqrt(variance + eps), then, fused, × scale (+ bias) and the PReLU.
Blob Normalise(const LayerSpec& layer, const Blob& in) {
  const Json::Value& p = layer.params;
  const int c = in.c;
  const auto& weights = layer.weights;
  double eps = p.get("eps", 1e-5).asDouble();
  bool fused = layer.type == "TorchBnScalePRelu";
  bool bias = fused && p["scale_bias"].asInt() == 1;
  // The record holds c means, c variances, then for the fused type c scales, c biases if there are
  // any, and the slopes. With 3 channels, biases and 3 slopes the scales start at 6, the biases at
  // 9 and the slopes at 12, 15 floats in all; without biases the slopes start at 9.
  size_t at = 2 * size_t(c);
  const float* factors = weights.data() + at;
  const float* biases = factors + c;
  const float* slopes = weights.data() + at + (fused ? c : 0) + (bias ? c : 0);
  int num_slope = fused ? p["num_slope"].asInt() : 0;
  Blob out = in;
  for (int i = 0; i < in.n; ++i)
    for (int k = 0; k < c; ++k)
      for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
          double v = (in.at(i, k, y, x) - weights[k]) / std::sqrt(double(weights[c + k]) + eps);
          if (fused) {
            v = v * factors[k] + (bias ? biases[k] : 0.0);
            if (v < 0) v *= slopes[num_slope == 1 ? 0 : k];
          }
          out.at(i, k, y, x) = v;
        }
  return out;
}

const testing::Evaluator& Norms() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    // One function serves the three types, since Normalise looks at the type itself to decide on
    // the scale and the PReLU.
    for (const char* type : {"TorchBn", "TorchBnFixedParam", "TorchBnScalePRelu"})
      e.Register(type, [](const LayerSpec& layer, const std::vector<Blob>& in) {
        return std::vector<Blob>{Normalise(layer, in.at(0))};
      });
    return e;
  }();
  return evaluator;
}

LayerSpec TorchBn(const std::string& type, int channels, bool json) {
  auto layer = layer_cases::Layer(type, {std::to_string(channels), "0.5"}, MeansAndVariances(channels));
  layer.params["input_channel"] = channels;
  // An eps of 0.25 is large enough to show if it were ignored: at variance 0.1 the divisor is
  // sqrt(0.35), about 0.59, against 0.32 with 1e-5.
  if (json) layer.params["eps"] = 0.25;  // the line form keeps 1e-5
  return layer;
}

LayerSpec Fused(int channels, bool bias, int num_slope) {
  auto layer = layer_cases::Layer(
      "TorchBnScalePRelu",
      {std::to_string(channels), "0", std::to_string(channels), bias ? "1" : "0", std::to_string(num_slope)},
      MeansAndVariances(channels));
  layer.params["input_channel"] = channels;
  layer.params["input_channel_cnt"] = channels;
  layer.params["scale_bias"] = bias ? 1 : 0;
  layer.params["num_slope"] = num_slope;
  // One draw supplies the scales and, with bias, the biases right behind them, which is where
  // Normalise looks for them. The slopes must go in last.
  auto factors = testing::SeededValues(13, size_t(channels) * (bias ? 2 : 1), 2.0f);
  auto slopes = testing::SeededValues(14, size_t(num_slope), 0.5f);
  layer.weights.insert(layer.weights.end(), factors.begin(), factors.end());
  layer.weights.insert(layer.weights.end(), slopes.begin(), slopes.end());
  return layer;
}

void ExpectEveryMode(const LayerSpec& layer, const InputSpec& shape, bool json) {
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    testing::LayerCase test{layer, {shape}, {}, 1e-5, json};
    auto result = testing::CheckLayer(test, Norms(), mode);
    EXPECT_EQ(result.code, 0) << layer.type << " mode " << mode << ": " << result.message;
    EXPECT_TRUE(result.message.empty()) << layer.type << " mode " << mode << " input " << shape.n << "x" << shape.c
                                        << "x" << shape.h << "x" << shape.w << ": " << result.message;
  }
}

TEST(BatchNorm, NormalisesEveryChannelInEveryModeAndBothForms) {
  for (const auto& shape : layer_cases::kShapes)
    for (bool json : {false, true})
      for (const char* type : {"TorchBn", "TorchBnFixedParam"})
        ExpectEveryMode(TorchBn(type, shape.c, json), shape, json);
}

TEST(BatchNorm, FusedWithScaleAndPReLUReadsOneRecordForAllThree) {
  for (const auto& shape : layer_cases::kShapes)
    for (bool json : {false, true}) {
      // A slope per channel behind the biases, then one shared slope directly behind the scales,
      // so both offsets and both slope rules are used.
      ExpectEveryMode(Fused(shape.c, true, shape.c), shape, json);
      ExpectEveryMode(Fused(shape.c, false, 1), shape, json);
    }
}

TEST(BatchNorm, RefusesMissingChannelsAndShortWeights) {
  InputSpec shape{"in0", 1, 3, 2, 5};
  auto no_channels = TorchBn("TorchBn", 3, true);
  no_channels.params.removeMember("input_channel");
  auto zero = TorchBn("TorchBn", 3, false);
  zero.tokens[0] = "0";
  auto one_token = TorchBn("TorchBn", 3, false);
  one_token.tokens.pop_back();
  auto short_weights = TorchBn("TorchBn", 3, false);
  // Three channels need 6 floats for means and variances, so 5 is one short.
  short_weights.weights.resize(5);
  auto short_slopes = Fused(3, true, 3);
  short_slopes.weights.pop_back();
  auto fused_missing = Fused(3, true, 3);
  fused_missing.params.removeMember("scale_bias");
  // The flag picks the form to load, which has to be the damaged one: the zero token would go
  // unseen in a JSON load. Bad parameters and missing weights are told apart by their codes.
  const std::vector<std::tuple<LayerSpec, bool, int>> refused = {
      {no_channels, true, VQN_ERR_MODEL_PARAM},  {zero, false, VQN_ERR_MODEL_PARAM},
      {one_token, false, VQN_ERR_MODEL_PARAM},   {short_weights, false, VQN_ERR_MODEL_FILE},
      {short_slopes, false, VQN_ERR_MODEL_FILE}, {fused_missing, true, VQN_ERR_MODEL_PARAM},
  };
  for (const auto& [layer, json, code] : refused) {
    testing::LayerCase test{layer, {shape}, {}, 1e-5, json};
    EXPECT_EQ(testing::CheckLayer(test, Norms(), VQNRUNNINGMODE_C).code, code) << layer.type;
  }
}

}  // namespace
}  // namespace vqn
