/*
 * Checks the CplxBN layer against a plain evaluator that applies a 2 x 2 matrix and an offset to
 * each complex channel. Layer builds the spec, and the evaluator reads the same middle_num and
 * weights back from it, so both sides share one weight layout. The refusal cases then vary the
 * channel count, the weight count and middle_num one at a time.
 */
#include <gtest/gtest.h>

#include "compute/vqn/layers/cplx_bn/cplx_bn.h"
#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

const testing::Evaluator& Complex() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("CplxBN", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& x = in.at(0);
      int m = layer.params["middle_num"].asInt();
      // The weights are six consecutive arrays of m values: four matrix entries, then the real and
      // imaginary offsets. With m = 3, w(4, 1) is weights[13].
      auto w = [&](int array, int k) { return double(layer.weights[array * m + k]); };
      Blob out = Blob::Shaped(x.n, x.c, x.h, x.w);
      for (int b = 0; b < x.n; ++b)
        for (int k = 0; k < m; ++k)
          for (int y = 0; y < x.h; ++y)
            for (int c = 0; c < x.w; ++c) {
              // Real parts fill channels 0 to m - 1 and imaginary parts the next m, so with m = 3
              // channel 1 pairs with channel 4.
              double re = x.at(b, k, y, c), im = x.at(b, m + k, y, c);
              out.at(b, k, y, c) = w(0, k) * re + w(1, k) * im + w(4, k);
              out.at(b, m + k, y, c) = w(2, k) * re + w(3, k) * im + w(5, k);
            }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

LayerSpec Layer(int m, std::vector<float> weights) {
  LayerSpec layer = layer_cases::Layer("CplxBN", {}, std::move(weights));
  layer.params["middle_num"] = m;
  return layer;
}

TEST(CplxBnLayer, MatchesTheEvaluatorInEveryMode) {
  for (int m : {1, 3}) {
    const std::vector<testing::InputSpec> shapes = {
        {"in0", 1, 2 * m, 1, 1}, {"in0", 2, 2 * m, 3, 13}, {"in0", 1, 2 * m, 2, 32}, {"in0", 1, 2 * m, 5, 9}};
    layer_cases::ExpectAllModes(Layer(m, testing::SeededValues(m, 6 * m)), Complex(), 1e-6, true, shapes);
  }
  // Which half is which: the real output of a swapping matrix is the imaginary input.
  layer_cases::ExpectAllModes(Layer(1, {0, 1, 1, 0, 0, 0}), Complex(), 0, true, {{"in0", 1, 2, 2, 11}});
}

TEST(CplxBnLayer, RefusesOtherChannelCountsShortWeightsAndTheLineForm) {
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (int channels : {3, 6, 1}) {
      // middle_num 2 needs exactly 4 channels, so both fewer and more are refused.
      LayerCase test{Layer(2, testing::SeededValues(1, 12)), {{"in0", 1, channels, 2, 5}}, {}, 1e-6, true};
      EXPECT_EQ(testing::CheckLayer(test, Complex(), mode).code, VQN_ERR_INVALID_PARAM) << channels;
    }
  // One value short of the 6 * 2 that middle_num 2 calls for.
  LayerCase short_weights{Layer(2, testing::SeededValues(1, 11)), {{"in0", 1, 4, 2, 5}}, {}, 1e-6, true};
  EXPECT_EQ(testing::CheckLayer(short_weights, Complex(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
  LayerCase no_channels{Layer(0, {}), {{"in0", 1, 2, 2, 5}}, {}, 1e-6, true};
  EXPECT_EQ(testing::CheckLayer(no_channels, Complex(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
  VqnCplxBN line;
  VqnTokenList tokens{"2"};
  EXPECT_EQ(line.LoadParam(tokens, true), 11);
}

}  // namespace
}  // namespace vqn
