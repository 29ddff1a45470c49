/*
 * Checks the Linear layer in each float mode of the processor against a plain dot product in
 * double precision, applied to every row of the input. Layer builds a layer from its two sizes and
 * seeded weights, and CheckLayer runs it beside the reference. The second test expects an error
 * code for short weights, bad sizes and rows of the wrong length.
 */
#include <gtest/gtest.h>

#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

const testing::Evaluator& Linear() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Linear", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      int inputs = std::stoi(layer.tokens.at(0)), outputs = std::stoi(layer.tokens.at(1));
      const Blob& a = in.at(0);
      Blob out = Blob::Shaped(a.n, a.c, a.h, outputs);
      for (int n = 0; n < a.n; ++n)
        for (int c = 0; c < a.c; ++c)
          for (int y = 0; y < a.h; ++y)
            for (int j = 0; j < outputs; ++j) {
              // The weights hold one row of `inputs` values per output, then the biases: with 4
              // inputs and 3 outputs the biases are at 12 to 14.
              double sum = layer.weights.at(size_t(inputs) * outputs + j);
              for (int k = 0; k < inputs; ++k) sum += double(layer.weights[size_t(j) * inputs + k]) * a.at(n, c, y, k);
              out.at(n, c, y, j) = sum;
            }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

LayerSpec Layer(int inputs, int outputs, uint32_t seed) {
  return layer_cases::Layer("Linear", {std::to_string(inputs), std::to_string(outputs)},
                            testing::SeededValues(seed, size_t(inputs) * outputs + outputs));
}

// Row lengths below, at and past each vector width and the four-vector step; NaN in the row padding must not leak.
TEST(LinearLayer, MatchesTheEvaluatorInEveryMode) {
  // Images, channels, rows, row length and outputs. For vectors of eight floats, a row of 37 is
  // one step of four vectors with 5 values left over.
  const int shapes[][5] = {{1, 1, 1, 1, 1}, {2, 3, 2, 5, 7}, {1, 2, 3, 8, 3}, {1, 1, 4, 37, 16}, {2, 1, 1, 70, 9}};
  uint32_t seed = 1;
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& s : shapes) {
      LayerCase test{Layer(s[3], s[4], seed++), {{"in0", s[0], s[1], s[2], s[3]}}, {}, 1e-5};
      auto result = testing::CheckLayer(test, Linear(), mode);
      EXPECT_EQ(result.code, 0) << "mode " << mode << ": " << result.message;
      EXPECT_TRUE(result.message.empty()) << "mode " << mode << " row " << s[3] << ": " << result.message;
    }
}

TEST(LinearLayer, RefusesBadSizesShortWeightsAndRowsOfAnotherLength) {
  LayerCase short_bias{Layer(4, 3, 1), {{"in0", 1, 1, 1, 4}}};
  // Leaves 14 of the 15 floats, so only the last bias is missing.
  short_bias.layer.weights.pop_back();
  EXPECT_EQ(testing::CheckLayer(short_bias, Linear(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  // A missing size, a zero, a negative one, and a pair whose product, 2^32, would wrap to 0 in
  // 32-bit arithmetic.
  for (std::vector<std::string> tokens : {std::vector<std::string>{"4"}, {"0", "3"}, {"-4", "3"}, {"65536", "65536"}}) {
    LayerCase test{layer_cases::Layer("Linear", tokens), {{"in0", 1, 1, 1, 4}}};
    EXPECT_EQ(testing::CheckLayer(test, Linear(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM) << tokens[0];
  }
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    // The sizes themselves are valid here; only the input row, five values for four, does not fit.
    LayerCase other_rows{Layer(4, 3, 1), {{"in0", 1, 1, 1, 5}}};
    EXPECT_EQ(testing::CheckLayer(other_rows, Linear(), mode).code, VQN_ERR_INVALID_PARAM) << mode;
  }
}

}  // namespace
}  // namespace vqn
