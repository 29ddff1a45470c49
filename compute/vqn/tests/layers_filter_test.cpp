#include <gtest/gtest.h>

#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

// Correlation of channel 0 with the kernel; outside the image, the mirror through the centre (x − offset), or, with
// `edge_mirror`, through the edge (−1 is 1, w is w − 2), as the separable filters take it.
testing::Evaluator MakeFilters(bool edge_mirror) {
  testing::Evaluator e;
  e.Register("Filter", [edge_mirror](const LayerSpec& layer, const std::vector<Blob>& in) {
    const Blob& a = in.at(0);
    int kw = std::stoi(layer.tokens.at(0)), kh = std::stoi(layer.tokens.at(1));
    Blob out = Blob::Shaped(a.n, 1, a.h, a.w);
    auto mirror = [edge_mirror](int centre, int offset, int size) {
      int at = centre + offset;
      if (edge_mirror) return at < 0 ? -at : at >= size ? 2 * size - 2 - at : at;
      return at < 0 || at >= size ? centre - offset : at;
    };
    for (int i = 0; i < a.n; ++i)
      for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
          for (int r = 0; r < kh; ++r)
            for (int s = 0; s < kw; ++s)
              out.at(i, 0, y, x) += double(layer.weights[size_t(r) * kw + s]) *
                                    a.at(i, 0, mirror(y, r - (kh - 1) / 2, a.h), mirror(x, s - (kw - 1) / 2, a.w));
    return std::vector<Blob>{out};
  });
  return e;
}

const testing::Evaluator& Filters() {
  static testing::Evaluator evaluator = MakeFilters(false);
  return evaluator;
}

LayerSpec Filter(int kw, int kh, std::vector<float> weights) {
  return layer_cases::Layer("Filter", {std::to_string(kw), std::to_string(kh)}, std::move(weights));
}

const std::vector<testing::InputSpec> kImages = {
    {"in0", 2, 1, 7, 13}, {"in0", 1, 1, 5, 21}, {"in0", 1, 2, 6, 9}, {"in0", 1, 1, 4, 4}};

TEST(FilterLayer, CorrelatesChannelZeroWithMirroredBordersInEveryMode) {
  std::vector<LayerSpec> kernels = {
      Filter(3, 3, testing::SeededValues(1, 9)),
      Filter(4, 4, testing::SeededValues(2, 16)),
      Filter(5, 3, testing::SeededValues(3, 15)),
      Filter(1, 1, {2.5f}),
      // Box and Gaussian weights, which the vector form runs as separable filters.
      Filter(3, 3, std::vector<float>(9, 1.0f / 9)),
      Filter(3, 3, {0.0625f, 0.125f, 0.0625f, 0.125f, 0.25f, 0.125f, 0.0625f, 0.125f, 0.0625f}),
      // Equal first weights in the first two rows, yet neither a box nor a blur.
      Filter(3, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0}),
      Filter(3, 3, {0.0625f, 0.125f, 0.0625f, 0.0625f, 0.25f, 0.125f, 0.0625f, 0.125f, 0.0625f}),
  };
  for (size_t i = 0; i < kernels.size(); ++i) {
    SCOPED_TRACE(i);
    layer_cases::ExpectAllModes(kernels[i], Filters(), 1e-5, false, kImages);
  }
}

// Past the first ring the separable filters mirror through the edge, the plain correlation through the centre; inside
// the image both are the window mean.
TEST(FilterLayer, RunsWideBoxKernelsAsWindowMeans) {
  static const testing::Evaluator edge_mirror = MakeFilters(true);
  LayerSpec box = Filter(5, 5, std::vector<float>(25, 1.0f / 25));
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& shape : {kImages[0], kImages[1], kImages[3]}) {
      auto result = testing::CheckLayer({box, {shape}, {}, 1e-5, false},
                                        mode == VQNRUNNINGMODE_C ? Filters() : edge_mirror, mode);
      EXPECT_EQ(result.code, 0) << mode;
      EXPECT_TRUE(result.message.empty()) << mode << ": " << result.message;
    }
}

TEST(FilterLayer, RefusesBadParametersShortWeightsAndKernelsWiderThanTheImage) {
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    auto run = [&](const LayerSpec& layer, testing::InputSpec shape) {
      return testing::CheckLayer({layer, {shape}, {}, 1e-5, false}, Filters(), mode).code;
    };
    EXPECT_EQ(run(layer_cases::Layer("Filter", {"3", "3", "3"}, std::vector<float>(9)), kImages[0]),
              VQN_ERR_MODEL_PARAM);
    EXPECT_EQ(run(layer_cases::Layer("Filter", {"3"}, std::vector<float>(9)), kImages[0]), VQN_ERR_MODEL_PARAM);
    EXPECT_EQ(run(Filter(-3, 3, {}), kImages[0]), VQN_ERR_MODEL_PARAM);
    EXPECT_EQ(run(Filter(3, 3, std::vector<float>(8, 1.0f)), kImages[0]), VQN_ERR_MODEL_FILE);
    EXPECT_EQ(run(Filter(3, 3, std::vector<float>(9, 1.0f / 9)), {"in0", 1, 1, 1, 5}), VQN_ERR_INVALID_PARAM);
    EXPECT_EQ(run(Filter(9, 1, std::vector<float>(9, 1.0f / 9)), {"in0", 1, 1, 5, 7}), VQN_ERR_INVALID_PARAM);
  }
}

}  // namespace
}  // namespace vqn
