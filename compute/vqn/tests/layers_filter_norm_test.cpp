/*
 * Tests FilterNorm, which correlates a one-channel map with a kernel and stretches the sums
 * between two thresholds onto 0 to 255. An evaluator repeats the arithmetic in double precision,
 * and CheckLayer or ExpectAllModes compares the layer with it. Refusals go through CheckLayer too,
 * except the in-place call, which is made on a layer directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/layers/filter_norm/filter_norm.h"
#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

// The mirrored correlation and the threshold mapping, in double precision.
const testing::Evaluator& Filter() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("FilterNorm", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      int kw = std::stoi(layer.tokens[0]), kh = std::stoi(layer.tokens[1]);
      // Thresholds are fractions of 255, the upper one first: 0.7 and 0.3 become 178.5 and 76.5.
      double upper = std::stod(layer.tokens[2]) * 255, lower = std::stod(layer.tokens[3]) * 255;
      const Blob& x = in.at(0);
      Blob out = Blob::Shaped(x.n, 1, x.h, x.w);
      // Reflects through the centre pixel, not the border: from position 1, offset −2 falls
      // outside and reads position 3. The map must be large enough for the opposite position to
      // exist.
      auto mirrored = [](int at, int offset, int size) {
        return at + offset < 0 || at + offset >= size ? at - offset : at + offset;
      };
      for (int n = 0; n < x.n; ++n)
        for (int y = 0; y < x.h; ++y)
          for (int c = 0; c < x.w; ++c) {
            double sum = 0;
            // The anchor is (size − 1) / 2, so an even kernel reaches one further right and down:
            // a width of 4 covers offsets −1 to 2.
            for (int i = 0; i < kh; ++i)
              for (int j = 0; j < kw; ++j)
                sum += layer.weights[i * kw + j] *
                       x.at(n, 0, mirrored(y, i - (kh - 1) / 2, x.h), mirrored(c, j - (kw - 1) / 2, x.w));
            // With thresholds 76.5 and 178.5, a sum of 102 gives 25.5 / 102 · 255 = 63.75; sums
            // beyond either threshold saturate.
            out.at(n, 0, y, c) = sum < lower ? 0 : sum > upper ? 255 : (sum - lower) / (upper - lower) * 255;
          }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

LayerSpec Layer(int kw, int kh, uint32_t seed) {
  // Thresholds around zero, so that the seeded inputs cover the whole mapping.
  return layer_cases::Layer("FilterNorm", {std::to_string(kw), std::to_string(kh), "0.01", "-0.01"},
                            testing::SeededValues(seed, size_t(kw) * kh, 0.6f));
}

// Odd, even and one-sided kernels, maps from one vector wide to several, borders on every side.
TEST(FilterNormLayer, MatchesTheEvaluatorInEveryMode) {
  const int kernels[][2] = {{3, 3}, {5, 3}, {4, 2}, {1, 1}, {7, 5}};
  const std::vector<testing::InputSpec> shapes = {
      {"in0", 1, 1, 6, 9}, {"in0", 2, 1, 8, 30}, {"in0", 1, 1, 5, 16}, {"in0", 1, 1, 12, 45}};
  uint32_t seed = 1;
  for (const auto& k : kernels) layer_cases::ExpectAllModes(Layer(k[0], k[1], seed++), Filter(), 1e-4, false, shapes);
}

TEST(FilterNormLayer, MapsTheThresholdsAsLoaded) {
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    // A single weight of 1 leaves the input unchanged, so only the threshold mapping is tested.
    LayerCase test{layer_cases::Layer("FilterNorm", {"1", "1", "0.7", "0.3"}, {1.0f}), {{"in0", 1, 1, 1, 3}}};
    auto result = testing::CheckLayer(test, Filter(), mode);
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_TRUE(result.message.empty()) << result.message;
  }
}

TEST(FilterNormLayer, RefusesOtherChannelsTinyMapsBadParametersAndShortWeights) {
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const testing::InputSpec& shape :
         {testing::InputSpec{"in0", 1, 2, 6, 9}, {"in0", 1, 1, 2, 9}, {"in0", 1, 1, 6, 3}}) {
      // The kernel reaches three columns and two rows to each side, so a map 3 wide or 2 high has
      // no mirrored pixel to read. The first shape fails for its two channels.
      LayerCase test{Layer(7, 5, 1), {shape}};
      EXPECT_EQ(testing::CheckLayer(test, Filter(), mode).code, VQN_ERR_INVALID_PARAM) << mode;
    }
  for (auto tokens : {std::vector<std::string>{"3", "3", "0.7"},
                      {"3", "3", "0.7", "0.3", "1"},
                      {"-1", "3", "1", "0"},
                      {"3", "x", "1", "0"}}) {
    // Nine weights suit a 3 by 3 kernel, so the token lists are at fault: one too short, one too
    // long, a negative width and a height that is no number.
    LayerCase test{layer_cases::Layer("FilterNorm", tokens, std::vector<float>(9, 1)), {{"in0", 1, 1, 6, 6}}};
    EXPECT_EQ(testing::CheckLayer(test, Filter(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM) << tokens.size();
  }
  LayerCase short_weights{Layer(3, 3, 1), {{"in0", 1, 1, 6, 6}}};
  // Eight weights for nine places count as a fault of the model file, not of its parameters.
  short_weights.layer.weights.pop_back();
  EXPECT_EQ(testing::CheckLayer(short_weights, Filter(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  VqnFilterNorm layer;
  VqnTensorList none;
  EXPECT_EQ(layer.ForwardInplace(nullptr, false, none), VQN_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace vqn
