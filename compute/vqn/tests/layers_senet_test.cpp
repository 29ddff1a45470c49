/*
 * Checks the SENetBlock layer, which scales each channel by a gate computed from the means of all
 * channels. Gate() is the reference in plain loops, and Block() describes a layer whose parameters
 * and weight count agree with it. The tests pass both to CheckLayer, first with fitting inputs and
 * then with one thing broken at a time to see which error code comes back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

constexpr int kChannels = 6, kReduced = 3;

// out = x · hsigmoid(W2 · relu(W1 · mean(x) + b1) + b2), the mean over each channel's plane.
const testing::Evaluator& Gate() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("SENetBlock", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& x = in.at(0);
      // The weights are one flat run that must keep this order: W1 (18 values), b1 (3), W2 (18),
      // b2 (6). Each matrix is stored row by row, one row per output.
      const float* w1 = layer.weights.data();
      const float* b1 = w1 + kReduced * kChannels;
      const float* w2 = b1 + kReduced;
      const float* b2 = w2 + kChannels * kReduced;
      Blob out = x;
      for (int n = 0; n < x.n; ++n) {
        // The means are summed up and so start at zero, while each hidden entry is assigned before
        // it is read. The fixed sizes tie this evaluator to inputs of kChannels channels.
        double mean[kChannels] = {}, hidden[kReduced];
        for (int c = 0; c < kChannels; ++c) {
          for (int y = 0; y < x.h; ++y)
            for (int q = 0; q < x.w; ++q) mean[c] += x.at(n, c, y, q);
          mean[c] /= x.h * x.w;
        }
        for (int r = 0; r < kReduced; ++r) {
          double sum = b1[r];
          for (int c = 0; c < kChannels; ++c) sum += w1[r * kChannels + c] * mean[c];
          hidden[r] = std::max(sum, 0.0);
        }
        for (int c = 0; c < kChannels; ++c) {
          double sum = b2[c];
          for (int r = 0; r < kReduced; ++r) sum += w2[c * kReduced + r] * hidden[r];
          // The gate is (sum + 3) / 6 held between 0 and 1: a sum of 0 gives 0.5, 3 or more gives
          // 1, and -3 or less gives 0.
          double gate = sum + 3 > 6 ? 1 : std::max(sum + 3, 0.0) / 6;
          for (int y = 0; y < x.h; ++y)
            for (int q = 0; q < x.w; ++q) out.at(n, c, y, q) = x.at(n, c, y, q) * gate;
        }
      }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

LayerSpec Block() {
  // Two matrices of 18 and the biases of 6 and 3 make 45 values, the exact number Gate() reads.
  LayerSpec layer = layer_cases::Layer("SENetBlock", {},
                                       testing::SeededValues(4, 2 * kChannels * kReduced + kChannels + kReduced, 2.0f));
  Json::Value& p = layer.params;
  p["pooling_type"] = 1;
  p["kernel_size"] = 1;
  p["stride"] = 1;
  p["pad"] = 0;
  p["global_pooling"] = 1;
  p["num_input"] = kChannels;
  p["num_output"] = kReduced;
  p["slope"] = 0;
  // The second linear layer mirrors the first, taking kReduced values back to kChannels.
  p["M_num_input"] = kReduced;
  p["M_num_output"] = kChannels;
  p["c_dim"] = 2;
  p["h_dim"] = 1;
  p["w_dim"] = 0;
  p["op_type"] = 0;
  return layer;
}

TEST(SENetBlock, GatesEachChannelAsTheEvaluatorDoes) {
  for (const testing::InputSpec& shape :
       {testing::InputSpec{"in0", 1, kChannels, 4, 5}, {"in0", 2, kChannels, 3, 13}, {"in0", 1, kChannels, 1, 1}}) {
    LayerCase test{Block(), {shape}, {}, 1e-5, true};
    auto result = testing::CheckLayer(test, Gate(), VQNRUNNINGMODE_C);
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_TRUE(result.message.empty()) << result.message;
  }
}

TEST(SENetBlock, PassesOnTheFailuresOfItsLayers) {
  LayerSpec missing = Block();
  missing.params.removeMember("M_num_output");
  LayerCase no_size{missing, {{"in0", 1, kChannels, 4, 5}}, {}, 1e-5, true};
  EXPECT_EQ(testing::CheckLayer(no_size, Gate(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
  LayerCase short_weights{Block(), {{"in0", 1, kChannels, 4, 5}}, {}, 1e-5, true};
  // 44 of the 45 weights remain, so the last bias is missing.
  short_weights.layer.weights.pop_back();
  EXPECT_EQ(testing::CheckLayer(short_weights, Gate(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  // Another channel count than the first linear layer takes.
  LayerCase other{Block(), {{"in0", 1, kChannels + 1, 4, 5}}, {}, 1e-5, true};
  EXPECT_EQ(testing::CheckLayer(other, Gate(), VQNRUNNINGMODE_C).code, VQN_ERR_INVALID_PARAM);
  LayerCase line{layer_cases::Layer("SENetBlock", {}), {{"in0", 1, kChannels, 4, 5}}};
  EXPECT_EQ(testing::CheckLayer(line, Gate(), VQNRUNNINGMODE_C).code, VQN_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace vqn
