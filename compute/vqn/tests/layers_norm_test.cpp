/*
 * Checks LayerNorm, InstanceNorm and GroupNorm against double-precision versions of each. All
 * three subtract a mean and divide by the root of the variance plus a small constant, and differ
 * in which values share the statistics and how the scale and shift weights are indexed. Norms()
 * holds the three evaluators, and the tests build descriptions whose weight counts match what
 * those evaluators read. The refusal tests separate weights that are too short, which fail as a
 * model file error, from weights that load but do not fit the input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

// Groups: each image (axis 1), channel (2) or row (3); the biased variance; weights by place in the group.
const testing::Evaluator& Norms() {
  // One evaluator serves all three layer types, chosen by the registered name.
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("LayerNorm", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      int axis = layer.params["norm_axis"].asInt();
      bool affine = layer.params["elementwise_affine"].asBool();
      double eps = layer.params.get("eps", 1e-5).asDouble();
      Blob out = a;
      // For a 2 × 3 × 4 × 13 blob the group is 156 values for axis 1, 52 for axis 2 and 13 for
      // axis 3.
      size_t group = axis == 1 ? size_t(a.c) * a.h * a.w : axis == 2 ? size_t(a.h) * a.w : size_t(a.w);
      // Values lie in image, channel, row, column order, so each group is one unbroken run and
      // stepping by its length visits them all.
      for (size_t first = 0; first < a.values.size(); first += group) {
        double mean = 0, variance = 0;
        for (size_t i = 0; i < group; ++i) mean += a.values[first + i] / group;
        for (size_t i = 0; i < group; ++i) variance += std::pow(a.values[first + i] - mean, 2) / group;
        for (size_t i = 0; i < group; ++i) {
          double v = (a.values[first + i] - mean) / std::sqrt(variance + eps);
          // The first group-length weights are scales and the next are shifts. They are indexed by
          // place within the group, so every group uses the same ones.
          out.values[first + i] = affine ? v * layer.weights[i] + layer.weights[group + i] : v;
        }
      }
      return std::vector<Blob>{out};
    });
    e.Register("InstanceNorm", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      bool has_gamma = layer.params["has_gamma"].asInt() == 1, has_beta = layer.params["has_beta"].asInt() == 1;
      // The declared channel count, which may be larger than the input's. The shifts start after
      // that many scales: with 5 declared, the shift of channel 0 is weight 5 even when the input
      // has 3 channels.
      int channels = layer.params["output_channel_cnt"].asInt();
      Blob out = a;
      size_t plane = size_t(a.h) * a.w;
      for (int n = 0; n < a.n; ++n)
        for (int c = 0; c < a.c; ++c) {
          // Each channel of each image has statistics of its own, taken over one plane.
          size_t first = (size_t(n) * a.c + c) * plane;
          double mean = 0, variance = 0;
          for (size_t i = 0; i < plane; ++i) mean += a.values[first + i] / plane;
          for (size_t i = 0; i < plane; ++i) variance += std::pow(a.values[first + i] - mean, 2) / plane;
          double gamma = has_gamma ? layer.weights[c] : 1.0;
          double beta = has_beta ? layer.weights[(has_gamma ? channels : 0) + c] : 0.0;
          for (size_t i = 0; i < plane; ++i)
            out.values[first + i] = (a.values[first + i] - mean) / std::sqrt(variance + 1e-5) * gamma + beta;
        }
      return std::vector<Blob>{out};
    });
    e.Register("GroupNorm", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      // Meaningful only when the channels divide evenly; the uneven case below is checked for its
      // code alone.
      int groups = layer.params["group"].asInt(), per_group = a.c / groups;
      Blob out = a;
      size_t plane = size_t(a.h) * a.w, size = plane * per_group;
      for (int n = 0; n < a.n; ++n)
        for (int g = 0; g < groups; ++g) {
          // With 6 channels in 2 groups, group 1 of image 1 starts at plane 1 * 6 + 1 * 3 = 9.
          size_t first = (size_t(n) * a.c + size_t(g) * per_group) * plane;
          double mean = 0, variance = 0;
          for (size_t i = 0; i < size; ++i) mean += a.values[first + i] / size;
          for (size_t i = 0; i < size; ++i) variance += std::pow(a.values[first + i] - mean, 2) / size;
          for (size_t i = 0; i < size; ++i) {
            // The mean and variance belong to the group but the weights to the channel, so the
            // channel is recovered from the place in the group: with 3 channels per group, group 1
            // and the third plane give channel 5.
            int c = g * per_group + int(i / plane);
            out.values[first + i] =
                (a.values[first + i] - mean) / std::sqrt(variance + 1e-5) * layer.weights[c] + layer.weights[a.c + c];
          }
        }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

// The length is passed in rather than worked out from a shape, so a test can ask for weights that
// do not fit its input.
LayerSpec Norm(int axis, bool affine, int length) {
  LayerSpec layer{"LayerNorm", "layer", {"in0"}, {"out0"}};
  layer.params["norm_axis"] = axis;
  layer.params["elementwise_affine"] = affine;
  layer.params["param_length"] = length;
  // Scales and shifts together, hence twice the length; the seed varies with axis and length so
  // cases do not share values.
  if (affine) layer.weights = testing::SeededValues(uint32_t(axis * 10 + length), 2 * size_t(length));
  return layer;
}

TEST(LayerNormLayer, NormalisesImagesChannelsAndRowsInEveryMode) {
  // Widths 13 and 21 are no multiple of 8, so vector code has a tail to handle. In the 1 × 1 × 1
  // images the variance is 0 and only the added constant keeps the division finite.
  const std::vector<testing::InputSpec> shapes = {{"in0", 2, 3, 4, 13}, {"in0", 1, 2, 3, 21}, {"in0", 2, 1, 1, 1}};
  for (const auto& s : shapes)
    for (int axis : {1, 2, 3})
      for (bool affine : {false, true}) {
        int length = axis == 1 ? s.c * s.h * s.w : axis == 2 ? s.h * s.w : s.w;
        layer_cases::ExpectAllModes(Norm(axis, affine, length), Norms(), 1e-4, true, {s});
      }
}

TEST(LayerNormLayer, RefusesWeightsOfAnotherGroupAndBadAxes) {
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    // The 24 weights agree with the declared length of 12, so loading succeeds; the clash with
    // rows of 13 can be found only when the input is seen.
    LayerCase test{Norm(3, true, 12), {{"in0", 1, 2, 3, 13}}, {}, 1e-4, true};
    EXPECT_EQ(testing::CheckLayer(test, Norms(), mode).code, VQN_ERR_INVALID_PARAM) << mode;
  }
  LayerCase axis{Norm(4, false, 0), {{"in0", 1, 2, 3, 13}}, {}, 1e-4, true};
  EXPECT_EQ(testing::CheckLayer(axis, Norms(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_PARAM);
  LayerCase short_beta{Norm(3, true, 13), {{"in0", 1, 2, 3, 13}}, {}, 1e-4, true};
  // Leaves 25 of the 26 floats, so the scales are complete and the last shift is missing.
  short_beta.layer.weights.pop_back();
  EXPECT_EQ(testing::CheckLayer(short_beta, Norms(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
}

TEST(InstanceNormLayer, NormalisesEachChannelWithOptionalScaleAndShift) {
  // Both inputs are run with 5 declared channels, so the first shows that an input may have fewer
  // channels than the layer has weights for.
  const std::vector<testing::InputSpec> shapes = {{"in0", 2, 3, 4, 13}, {"in0", 1, 5, 1, 21}};
  for (int has_gamma : {0, 1})
    for (int has_beta : {0, 1}) {
      LayerSpec layer{"InstanceNorm", "layer", {"in0"}, {"out0"}};
      layer.params["output_channel_cnt"] = 5;
      layer.params["has_gamma"] = has_gamma;
      layer.params["has_beta"] = has_beta;
      // None, 5 or 10 weights, as a part that is switched off takes no room in the stream.
      layer.weights = testing::SeededValues(9, size_t(5) * (has_gamma + has_beta));
      if (has_gamma) layer.weights[1] = 0;  // channel 1 comes out as its shift alone
      layer_cases::ExpectAllModes(layer, Norms(), 1e-4, true, shapes);
    }
  // The reverse of the case above: the input has 3 channels but only 2 have a scale, so the third
  // has nothing to use.
  LayerSpec few{"InstanceNorm", "layer", {"in0"}, {"out0"}};
  few.params["output_channel_cnt"] = 2, few.params["has_gamma"] = 1, few.params["has_beta"] = 0;
  few.weights = {1.0f, 2.0f};
  for (auto mode : testing::FloatModesOfThisProcessor())
    EXPECT_EQ(testing::CheckLayer({few, {{"in0", 1, 3, 2, 5}}, {}, 1e-4, true}, Norms(), mode).code,
              VQN_ERR_INVALID_PARAM);
}

TEST(GroupNormLayer, NormalisesGroupsOfChannelsWithPerChannelWeights) {
  // One group spans all channels, six groups make each channel its own, and two lie between.
  for (int groups : {1, 2, 6}) {
    LayerSpec layer{"GroupNorm", "layer", {"in0"}, {"out0"}};
    layer.params["output_channel_cnt"] = 6;
    layer.params["group"] = groups;
    // Six scales followed by six shifts, whatever the number of groups.
    layer.weights = testing::SeededValues(uint32_t(groups), 12);
    layer_cases::ExpectAllModes(layer, Norms(), 1e-4, true, {{"in0", 2, 6, 3, 11}, {"in0", 1, 6, 1, 17}});
  }
  // Six channels cannot be split into 4 equal groups; the 12 weights are complete, so the refusal
  // comes from the grouping.
  LayerSpec uneven{"GroupNorm", "layer", {"in0"}, {"out0"}};
  uneven.params["output_channel_cnt"] = 6, uneven.params["group"] = 4;
  uneven.weights = testing::SeededValues(1, 12);
  for (auto mode : testing::FloatModesOfThisProcessor())
    EXPECT_EQ(testing::CheckLayer({uneven, {{"in0", 1, 6, 2, 5}}, {}, 1e-4, true}, Norms(), mode).code,
              VQN_ERR_INVALID_PARAM);
}

}  // namespace
}  // namespace vqn
