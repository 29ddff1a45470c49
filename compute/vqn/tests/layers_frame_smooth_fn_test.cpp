/*
 * Feeds the same frames to a net with the single FrameSmoothfn layer and to a net where
 * FrameSmooth passes its result to FilterNorm, and requires identical floats. Both specs start
 * from the same inputs, parameters and kernel, so a change to a shared helper reaches both sides.
 * The reference chain runs in the plain mode whatever mode the composite uses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/tests/image_layer_net.h"

// The composite against the two layers it owns run one after the other in a net of their own.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using test_nets::RunOnce;
using testing::LayerSpec;
using testing::ModelSpec;

constexpr int kFrames = 2, kH = 4, kW = 11;
const std::vector<float> kKernel{0.1f, 0.2f, 0.1f, 0.05f, 0.3f, 0.05f};  // 3 wide, 2 high

// The chain gives this whole object to both of its layers, so each must find its own keys and
// tolerate the other's.
Json::Value Params() {
  Json::Value params;
  params["frame_len"] = kFrames;
  params["kernel_w"] = 3;
  params["kernel_h"] = 2;
  params["upper"] = 0.8;
  params["lower"] = 0.2;
  return params;
}

// Declares "out" as the output before any layer makes it; the caller must append one that does.
ModelSpec Inputs() {
  ModelSpec spec;
  spec.inputs = {{"data", 1, 1, kH, kW}, {"weights", 1, 1, 1, kFrames}};
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  spec.layers.push_back({"Input", "weights", {"weights"}, {"weights"}});
  spec.outputs = {"out"};
  return spec;
}

ModelSpec Composite() {
  ModelSpec spec = Inputs();
  LayerSpec layer{"FrameSmoothfn", "out", {"data", "weights"}, {"out"}};
  layer.params = Params();
  layer.weights = kKernel;
  spec.layers.push_back(layer);
  return spec;
}

// Only FilterNorm carries the kernel. The smoothing weights arrive as the second input at run
// time.
ModelSpec Chain() {
  ModelSpec spec = Inputs();
  LayerSpec smooth{"FrameSmooth", "s", {"data", "weights"}, {"s"}};
  smooth.params = Params();
  LayerSpec norm{"FilterNorm", "out", {"s"}, {"out"}};
  norm.params = Params();
  norm.weights = kKernel;
  spec.layers.push_back(smooth);
  spec.layers.push_back(norm);
  return spec;
}

TEST(FrameSmoothFNLayer, EqualsSmoothingThenNormalisation) {
  for (int32_t mode : test_nets::Modes()) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Net composite(Composite(), {"data", "weights"}, mode), chain(Chain(), {"data", "weights"}, VQNRUNNINGMODE_C);
    ASSERT_EQ(composite.code, VQN_OK);
    ASSERT_EQ(chain.code, VQN_OK);
    Image weights{1, 1, kFrames, {0.4f, 0.6f}};
    // Both nets live across the loop because smoothing depends on earlier frames. With two frames
    // kept, the first run has a partial window, the second fills it, and the third and fourth push
    // out the oldest.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      Image frame = test_nets::Seeded(1, kH, kW, seed, 0, 255);
      Image got{1, kH, kW, std::vector<float>(kH * kW)}, want = got;
      ASSERT_EQ(composite.Run({&frame, &weights}, got), VQN_OK);
      ASSERT_EQ(chain.Run({&frame, &weights}, want), VQN_OK);
      // No tolerance: vector forms of the composite must match the plain chain exactly.
      EXPECT_EQ(got.data, want.data) << "frame " << seed;
    }
  }
}

TEST(FrameSmoothFNLayer, RefusesMissingParametersAndTheLineForm) {
  ModelSpec spec = Composite();
  spec.layers.back().params.removeMember("upper");
  EXPECT_NE(RunOnce(spec), VQN_OK);
  spec = Composite();
  spec.layers.back().params.removeMember("frame_len");
  // A missing frame length must give this precise code, while for the missing threshold any
  // failure will do.
  EXPECT_EQ(RunOnce(spec), VQN_ERR_MODEL_PARAM);
  VqnLayerMapInit();
  auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(VQNRUNNINGMODE_C).at("FrameSmoothfn")();
  VqnTokenList tokens{"2"};
  EXPECT_EQ(layer->LoadParam(tokens, true), VQN_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace vqn
