/*
 * Compares the two-branch MBMSBlock layer with a plain loop version of it. Block() builds a
 * description and a flat weight list, and the evaluator in Branches() reads that list back by
 * fixed offsets, so the two must agree on the order of the weights. The first test runs the block
 * in all modes against the evaluator, and the second damages one thing at a time in a good block
 * and checks the code returned.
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

// Input channels, and also the outputs of each branch, so the joined result has 8 channels.
constexpr int kChannels = 4;

// A depthwise 3 × 3 branch (border 1, no bias) and a depthwise 5 × 5 branch (border 2, with biases), each through its
// PReLU, joined along the channels.
const testing::Evaluator& Branches() {
  // Built once on the first call and shared by reference by the tests that follow.
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("MBMSBlock", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& x = in.at(0);
      Blob out = Blob::Shaped(x.n, 2 * kChannels, x.h, x.w);
      const float* w = layer.weights.data();
      // With 4 channels the list is: one value at 0, the 3 × 3 kernels from 1, their slopes from
      // 37, one value at 41, the 5 × 5 kernels from 42, biases from 142 and slopes from 146, 150
      // floats in all. The single values at 0 and 41 are stepped over.
      const float* branch[2] = {w + 1, w + 1 + 9 * kChannels + kChannels + 1};
      const float* slopes[2] = {w + 1 + 9 * kChannels, branch[1] + 25 * kChannels + kChannels};
      const float* bias = branch[1] + 25 * kChannels;
      for (int b = 0; b < 2; ++b) {
        // A border of k / 2 at stride 1 keeps height and width, which is what lets the two
        // branches be joined.
        int k = b == 0 ? 3 : 5, border = k / 2;
        for (int n = 0; n < x.n; ++n)
          for (int c = 0; c < kChannels; ++c)
            for (int y = 0; y < x.h; ++y)
              for (int q = 0; q < x.w; ++q) {
                // Summing in double keeps the reference's own rounding well below the 1e-5
                // tolerance.
                double sum = b == 1 ? bias[c] : 0;
                for (int i = 0; i < k; ++i)
                  for (int j = 0; j < k; ++j) {
                    int sy = y + i - border, sx = q + j - border;
                    // Positions outside the image add nothing, which is the same as a border of
                    // zeros.
                    if (sy >= 0 && sy < x.h && sx >= 0 && sx < x.w)
                      sum += branch[b][(c * k + i) * k + j] * x.at(n, c, sy, sx);
                  }
                // Branch 0 fills channels 0 to 3 and branch 1 fills 4 to 7. The slope belongs to
                // the channel within its branch and applies to negative sums alone.
                out.at(n, b * kChannels + c, y, q) = sum >= 0 ? sum : sum * slopes[b][c];
              }
      }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

LayerSpec Block() {
  std::vector<float> weights{0};
  auto first = testing::SeededValues(1, 9 * kChannels, 0.5f), slopes1 = testing::SeededValues(2, kChannels, 0.3f);
  // The biases are drawn in the same run as the kernels, 100 + 4 values, because they follow them
  // directly in the list.
  auto second = testing::SeededValues(3, 25 * kChannels + kChannels, 0.3f),
       slopes2 = testing::SeededValues(4, kChannels, 0.3f);
  weights.insert(weights.end(), first.begin(), first.end());
  weights.insert(weights.end(), slopes1.begin(), slopes1.end());
  weights.push_back(0);
  weights.insert(weights.end(), second.begin(), second.end());
  weights.insert(weights.end(), slopes2.begin(), slopes2.end());
  LayerSpec layer = layer_cases::Layer("MBMSBlock", {}, weights);
  Json::Value& p = layer.params;
  // The first branch uses the bare key names and the second the same names after "M_". The empty
  // prefix is told apart by its first character, the terminating zero.
  for (const char* prefix : {"", "M_"}) {
    bool second_branch = *prefix != 0;
    auto key = [&](const char* name) { return std::string(prefix) + name; };
    p[key("output_channel")] = kChannels;
    p[key("kernel")] = second_branch ? 5 : 3;
    p[key("stride")] = 1;
    p[key("pad")] = second_branch ? 2 : 1;
    p[key("has_bias")] = second_branch ? 1 : 0;
    p[key("group")] = kChannels;
    p[key("weight_data_size")] = (second_branch ? 25 : 9) * kChannels;
    p[key("num_slope")] = kChannels;
  }
  return layer;
}

TEST(MBMSBlock, JoinsBothBranchesAsTheEvaluatorDoes) {
  const std::vector<testing::InputSpec> shapes = {{"in0", 1, kChannels, 6, 9}, {"in0", 2, kChannels, 10, 20}};
  layer_cases::ExpectAllModes(Block(), Branches(), 1e-5, true, shapes);
}

TEST(MBMSBlock, RefusesMissingKeysShortWeightsUnequalBranchesAndTheLineForm) {
  LayerSpec missing = Block();
  missing.params.removeMember("M_stride");
  // These keys are added to show that they do not stand in for the missing M_stride.
  missing.params["stride_h"] = 1;
  missing.params["stride_w"] = 1;
  LayerCase no_stride{missing, {{"in0", 1, kChannels, 6, 9}}, {}, 1e-5, true};
  EXPECT_EQ(testing::CheckLayer(no_stride, Branches(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
  LayerCase short_weights{Block(), {{"in0", 1, kChannels, 6, 9}}, {}, 1e-5, true};
  // Drops the last slope of the second branch, so everything before it can still be read.
  short_weights.layer.weights.pop_back();
  EXPECT_EQ(testing::CheckLayer(short_weights, Branches(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  LayerSpec unequal = Block();
  // With a border of 1 the 5 × 5 branch gives 6 + 2 - 5 + 1 = 4 rows, while the 3 × 3 branch still
  // gives 6.
  unequal.params["M_pad"] = 1;
  LayerCase other{unequal, {{"in0", 1, kChannels, 6, 9}}, {}, 1e-5, true};
  // The join refuses branches of unequal heights with its own code.
  EXPECT_NE(testing::CheckLayer(other, Branches(), VQNRUNNINGMODE_C).code, VQN_OK);
  LayerCase line{layer_cases::Layer("MBMSBlock", {}), {{"in0", 1, kChannels, 6, 9}}};
  EXPECT_EQ(testing::CheckLayer(line, Branches(), VQNRUNNINGMODE_C).code, VQN_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace vqn
