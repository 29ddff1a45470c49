#include <gtest/gtest.h>

#include <vector>

#include "compute/vqn/layers/frame_smooth/smooth_weight.h"
#include "compute/vqn/tests/image_layer_net.h"

// The smoothing weights against a double-precision ridge regression over the frames kept so far.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using test_nets::OneLayer;
using test_nets::RunOnce;
using testing::LayerSpec;

LayerSpec Weights(float punish, int frame_len) {
  LayerSpec layer{"SmoothWeight", "w", {"data"}, {"w"}, {std::to_string(punish), std::to_string(frame_len)}};
  layer.params["punish"] = punish;
  layer.params["frame_len"] = frame_len;
  return layer;
}

// (G + punish·I)⁻¹·G·e over frames scaled to 0..1, oldest first, by Gaussian elimination.
std::vector<double> Reference(const std::vector<Image>& frames, double punish) {
  int m = static_cast<int>(frames.size());
  std::vector<std::vector<double>> a(m, std::vector<double>(m + 1));
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < m; ++k) {
      double sum = 0;
      for (size_t p = 0; p < frames[i].data.size(); ++p) sum += frames[i].data[p] / 255.0 * (frames[k].data[p] / 255.0);
      a[i][k] = sum + (i == k ? punish : 0.0);
      if (k == m - 1) a[i][m] = sum;  // the newest frame's dot products
    }
  for (int c = 0; c < m; ++c)
    for (int r = 0; r < m; ++r)
      if (r != c) {
        double f = a[r][c] / a[c][c];
        for (int k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
      }
  std::vector<double> x(m);
  for (int i = 0; i < m; ++i) x[i] = a[i][m] / a[i][i];
  return x;
}

TEST(SmoothWeightLayer, SolvesTheRidgeRegressionOverTheKeptFrames) {
  const int frame_len = 3, h = 5, w = 7;
  Net net(OneLayer(Weights(0.5f, frame_len), {{"data", {1, h, w}}}), {"data"}, VQNRUNNINGMODE_C);
  ASSERT_EQ(net.code, VQN_OK);
  std::vector<Image> seen;
  // Five frames: the history fills, then drops its oldest frame twice.
  for (uint32_t seed = 1; seed <= 5; ++seed) {
    seen.push_back(test_nets::Seeded(1, h, w, seed, 0, 255));
    Image out{1, 1, frame_len, std::vector<float>(frame_len)};
    ASSERT_EQ(net.Run({&seen.back()}, out), VQN_OK);
    std::vector<Image> kept(seen.end() - std::min<size_t>(seen.size(), frame_len), seen.end());
    auto want = Reference(kept, 0.5);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(out.data[i], want[i], 2e-4) << "frame " << seed << " " << i;
  }
}

TEST(SmoothWeightLayer, FirstFrameAndAClearedHistoryWeighOnlyTheNewestFrame) {
  VqnSmoothWeight layer;
  VqnTokenList tokens{"2", "4"};
  ASSERT_EQ(layer.LoadParam(tokens, true), VQN_OK);
  VqnBuffFp32Proxy frame;
  std::vector<float> values{255, 0, 51, 102, 255, 0};
  frame.n = frame.c = 1, frame.h = 2, frame.w = 3, frame.row_stride = 3, frame.data = values.data();
  layer.history.Store(frame, 1.0f / 255.0f);
  layer.history.Store(frame, 1.0f / 255.0f);
  ASSERT_EQ(layer.history.filled, 2);
  // A frame of another size starts the history again, as does clearing the layer's cache.
  frame.w = 2;
  layer.history.Store(frame, 1.0f / 255.0f);
  ASSERT_EQ(layer.history.filled, 1);
  EXPECT_FLOAT_EQ(layer.history.Frame(0)[2], 102.0f / 255.0f);  // row 1 is read from the row stride on
  layer.ClearCalcCache();
  EXPECT_EQ(layer.history.filled, 0);
  // g / (g + punish) for the first frame, and exactly 0 for a black one.
  for (float value : {51.0f, 0.0f}) {
    Net net(OneLayer(Weights(2.0f, 4), {{"data", {1, 2, 2}}}), {"data"}, VQNRUNNINGMODE_C);
    ASSERT_EQ(net.code, VQN_OK);
    Image in{1, 2, 2, std::vector<float>(4, value)};
    Image out{1, 1, 4, std::vector<float>(4)};
    ASSERT_EQ(net.Run({&in}, out), VQN_OK);
    float g = 4 * (value / 255.0f) * (value / 255.0f);
    if (value == 0.0f)
      EXPECT_EQ(out.data[0], 0.0f);
    else
      EXPECT_NEAR(out.data[0], g / (g + 2.0f), 1e-6);
  }
}

TEST(SmoothWeightLayer, RefusesBadParametersAndInputs) {
  LayerSpec no_punish = Weights(1, 3);
  no_punish.params.removeMember("punish");
  no_punish.tokens = {"1", "3", "9"};
  EXPECT_EQ(RunOnce(OneLayer(no_punish, {{"data", {1, 2, 2}}})), VQN_ERR_MODEL_PARAM);
  EXPECT_EQ(RunOnce(OneLayer(Weights(1, 0), {{"data", {1, 2, 2}}})), VQN_ERR_MODEL_PARAM);
  EXPECT_NE(RunOnce(OneLayer(Weights(1, 3), {{"data", {2, 2, 2}}})), VQN_OK);
  VqnSmoothWeight layer;
  VqnTokenList three{"1", "3", "9"};
  EXPECT_EQ(layer.LoadParam(three, true), VQN_ERR_MODEL_PARAM);
}

}  // namespace
}  // namespace vqn
