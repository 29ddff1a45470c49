/*
 * Runs a sequence of seeded frames through one net and recomputes each output from the frames seen
 * so far. The net must persist across the sequence, since the layer's result depends on earlier
 * calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "compute/vqn/tests/image_layer_net.h"

// Frame smoothing against the weighted sum of the frames kept, oldest first, in both classes.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using test_nets::RunOnce;
using testing::LayerSpec;
using testing::ModelSpec;

ModelSpec Smoothing(int frame_len, int h, int w) {
  ModelSpec spec;
  spec.inputs = {{"data", 1, 1, h, w}, {"weights", 1, 1, 1, frame_len}};
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  spec.layers.push_back({"Input", "weights", {"weights"}, {"weights"}});
  // The frame length is given both as a token and as a named parameter, and the two must agree.
  LayerSpec layer{"FrameSmooth", "out", {"data", "weights"}, {"out"}, {std::to_string(frame_len), "0"}};
  layer.params["frame_len"] = frame_len;
  spec.layers.push_back(layer);
  spec.outputs = {"out"};
  return spec;
}

TEST(FrameSmoothLayer, WeighsTheKeptFramesOldestFirst) {
  const int h = 3, w = 13;  // a vector of 8 and a tail in every row
  for (int frame_len : {3, 6, 4})
    for (int32_t mode : test_nets::Modes()) {
      SCOPED_TRACE(::testing::Message() << "frames " << frame_len << " mode " << mode);
      Net net(Smoothing(frame_len, h, w), {"data", "weights"}, mode);
      ASSERT_EQ(net.code, VQN_OK);
      Image weights{1, 1, frame_len, {}};
      // Gives 0.1, 0.15, 0.3, 0.35 and so on; no two weights are equal, so frames taken in the
      // wrong order change the sum.
      for (int k = 0; k < frame_len; ++k) weights.data.push_back(0.1f * (k + 1) - 0.05f * (k % 2));
      std::vector<Image> seen;
      // Two frames more than the window holds, so the oldest is dropped twice.
      for (uint32_t seed = 1; seed <= uint32_t(frame_len) + 2; ++seed) {
        seen.push_back(test_nets::Seeded(1, h, w, seed, 0, 255));
        Image out{1, h, w, std::vector<float>(h * w)};
        ASSERT_EQ(net.Run({&seen.back(), &weights}, out), VQN_OK);
        // Until the window is full, the leading weights are used. With three frames kept, the
        // fifth run has m 3 and first 2, so frames 3, 4 and 5 meet weights 0, 1 and 2.
        size_t m = std::min<size_t>(seen.size(), frame_len), first = seen.size() - m;
        for (int p = 0; p < h * w; ++p) {
          float plain = 0.0f;
          for (size_t k = 0; k < m; ++k) plain += seen[first + k].data[p] * weights.data[k];
          // Six frames in vectors add in another order; every other sum is the plain one.
          bool reordered = mode != VQNRUNNINGMODE_C && m == 6 && p % w < 8;
          if (reordered)
            EXPECT_NEAR(out.data[p], plain, 1e-3f) << seed << " " << p;
          else
            EXPECT_EQ(out.data[p], plain) << seed << " " << p;
        }
      }
    }
}

TEST(FrameSmoothLayer, RefusesBadParametersAndInputs) {
  // A window of zero frames is a parameter error, whereas the two input mismatches below need only
  // fail.
  ModelSpec zero = Smoothing(0, 2, 2);
  EXPECT_EQ(RunOnce(zero), VQN_ERR_MODEL_PARAM);
  ModelSpec few = Smoothing(3, 2, 2);
  few.inputs[1].w = 2;  // fewer weights than frames
  EXPECT_NE(RunOnce(few), VQN_OK);
  ModelSpec planes = Smoothing(3, 2, 2);
  planes.inputs[0].c = 2;
  EXPECT_NE(RunOnce(planes), VQN_OK);
}

}  // namespace
}  // namespace vqn
