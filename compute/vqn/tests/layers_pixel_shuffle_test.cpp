/*
 * Checks that PixelShuffle gathers group² channels into one plane that is group times as high and
 * wide. Float images go through a one-layer net in each mode, and the uint8 form is driven
 * directly as a layer object taken from the registry, since its tensors and strides need to be
 * seen. Both compare every output pixel with the same index rule, exactly and without tolerance,
 * because values are moved and never computed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/proxy.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/tests/image_layer_net.h"

// The pixel shuffle against its index rule, for groups the vector kernel takes and ones it leaves to the plain code.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using test_nets::OneLayer;
using test_nets::RunOnce;
using testing::LayerSpec;

// The group is given both as a token and as a JSON key, so the layer can be read in either form.
LayerSpec Shuffle(int group) {
  LayerSpec layer{"PixelShuffle", "up", {"data"}, {"up"}, {std::to_string(group)}};
  layer.params["group"] = group;
  return layer;
}

TEST(PixelShuffleLayer, MovesChannelBlocksIntoPixels) {
  struct Case {
    int group, channels, h, w;
  };
  // Widths of whole vectors, a tail, and fewer than one vector; more channels than the group reads.
  const Case cases[] = {{1, 1, 3, 5}, {2, 4, 3, 8}, {2, 5, 2, 13}, {2, 4, 1, 3}, {3, 9, 2, 7}};
  // {2, 5, ...} has one channel more than 2² = 4; the fifth must not affect the result.
  for (const auto& c : cases)
    for (int32_t mode : test_nets::Modes()) {
      SCOPED_TRACE(::testing::Message() << "group " << c.group << " width " << c.w << " mode " << mode);
      Net net(OneLayer(Shuffle(c.group), {{"data", {c.channels, c.h, c.w}}}), {"data"}, mode);
      ASSERT_EQ(net.code, VQN_OK);
      Image in = test_nets::Seeded(c.channels, c.h, c.w, 3, -1, 1);
      // The output is one channel whatever the input has, and its buffer is sized here for group²
      // values per input pixel.
      Image out{1, c.group * c.h, c.group * c.w, std::vector<float>(c.group * c.group * c.h * c.w)};
      ASSERT_EQ(net.Run({&in}, out), VQN_OK);
      // For group 2, output row 1 and column 3 take channel 2 * 1 + 1 = 3 at input row 0 and
      // column 1: the remainders choose the channel and the quotients the pixel.
      for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
          ASSERT_EQ(out.at(0, y, x), in.at(c.group * (y % c.group) + x % c.group, y / c.group, x / c.group))
              << y << "," << x;
    }
}

TEST(PixelShuffleLayer, RefusesTooFewChannelsAndBadGroups) {
  // Group 2 needs 4 channels and gets 3.
  EXPECT_EQ(RunOnce(OneLayer(Shuffle(2), {{"data", {3, 2, 2}}})), VQN_ERR_INVALID_PARAM);
  EXPECT_NE(RunOnce(OneLayer(Shuffle(0), {{"data", {1, 2, 2}}})), VQN_OK);
  // Neither a token nor a key gives the group. As with group 0, the test asks only for some
  // failure and does not fix the code.
  LayerSpec absent{"PixelShuffle", "up", {"data"}, {"up"}};
  EXPECT_NE(RunOnce(OneLayer(absent, {{"data", {1, 2, 2}}})), VQN_OK);
}

// A static-quantised NHWC4 tensor filled with seeded bytes, every padding byte included.
struct U8Tensor {
  std::shared_ptr<VqnTensor> tensor = std::make_shared<VqnTensor>();
  // The proxy outlives the local buffer pointer, so the tensor must stay alive, and keep its
  // buffer, while a view is in use.
  VqnBuffNhwc4UInt8Proxy view() const {
    std::shared_ptr<VqnBuff> buffer;
    tensor->GetDataBuff(VQN_NHWC4_UINT8, buffer);
    VqnBuffNhwc4UInt8Proxy v;
    VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(static_cast<VqnBuffNhwc4UInt8*>(buffer.get()), &v);
    return v;
  }
  // Channels lie side by side within a pixel, so k is added last, after the image, row and pixel
  // strides.
  uint8_t at(int i, int k, int y, int x) const {
    auto v = view();
    return v.data[i * v.batch_stride + y * v.row_stride + x * v.pixel_stride + k];
  }
};

TEST(PixelShuffleLayer, MovesUint8BytesUnscaled) {
  // The registry is filled before a creator is looked up in it with at().
  VqnLayerMapInit();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  struct Case {
    int group, n, channels, h, w;
  };
  // Pixel strides of 4, 8 and 12 bytes on both sides of the channel count g² needs.
  const Case cases[] = {{1, 1, 1, 2, 3}, {2, 2, 4, 3, 5}, {2, 1, 6, 1, 1}, {3, 1, 9, 2, 3}, {3, 2, 11, 1, 2}};
  for (auto mode : {VQNRUNNINGMODE_QAT_C_UINT8, VQNRUNNINGMODE_QAT_AVX2_UINT8})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " group " << c.group << " channels " << c.channels);
      auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("PixelShuffle")();
      ASSERT_TRUE(layer->is_quantized);
      ASSERT_TRUE(layer->is_support_u8_static_quantize());
      ASSERT_EQ(layer->perfer_input_data_type(), VQN_NHWC4_UINT8);
      layer->layer_type = "PixelShuffle";
      VqnTokenList tokens{std::to_string(c.group)};
      ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
      U8Tensor in, out;
      // The order here is count, width, height, channels, unlike the order of the fields in Case.
      in.tensor->SetDimension(c.n, c.w, c.h, c.channels);
      ASSERT_EQ(in.tensor->GenerateData(resource, VQN_NHWC4_UINT8, false), VQN_OK);
      auto view = in.view();
      uint32_t state = 7;
      // Runs over whole batch strides, not only the real channels, so a byte wrongly taken from
      // padding is seldom the expected one. The top byte of the generator's state is used because
      // its low bits repeat after short periods.
      for (int64_t b = 0; b < c.n * view.batch_stride; ++b)
        view.data[b] = uint8_t((state = state * 1103515245u + 12345u) >> 24);
      VqnTensorList inputs{in.tensor}, outputs{out.tensor};
      // The call with true comes first and must already give the output its shape, which is
      // checked before the call with false moves the bytes.
      ASSERT_EQ(layer->Forward(resource, true, inputs, outputs), VQN_OK);
      ASSERT_EQ(out.tensor->n, c.n);
      ASSERT_EQ(out.tensor->c, 1);
      ASSERT_EQ(out.tensor->h, c.group * c.h);
      ASSERT_EQ(out.tensor->w, c.group * c.w);
      ASSERT_EQ(layer->Forward(resource, false, inputs, outputs), VQN_OK);
      for (int i = 0; i < c.n; ++i)
        for (int y = 0; y < c.group * c.h; ++y)
          for (int x = 0; x < c.group * c.w; ++x)
            ASSERT_EQ(out.at(i, 0, y, x), in.at(i, c.group * (y % c.group) + x % c.group, y / c.group, x / c.group))
                << i << "," << y << "," << x;
    }
}

TEST(PixelShuffleLayer, Uint8RefusesTooFewChannels) {
  VqnLayerMapInit();
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  for (auto mode : {VQNRUNNINGMODE_QAT_C_UINT8, VQNRUNNINGMODE_QAT_AVX2_UINT8}) {
    auto layer = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode).at("PixelShuffle")();
    // Exactly one token is accepted. The same layer object then loads the good form, so a refused
    // load must not spoil a later one.
    VqnTokenList two{"2", "1"};
    EXPECT_EQ(layer->LoadParam(two, true), VQN_ERR_MODEL_PARAM);
    VqnTokenList tokens{"2"};
    ASSERT_EQ(layer->LoadParam(tokens, true), VQN_OK);
    U8Tensor in, out;
    // Width 2, height 2 and 3 channels, one short of the 4 that group 2 needs.
    in.tensor->SetDimension(1, 2, 2, 3);
    ASSERT_EQ(in.tensor->GenerateData(resource, VQN_NHWC4_UINT8, false), VQN_OK);
    VqnTensorList inputs{in.tensor}, outputs{out.tensor};
    // Runs without a shape-only call before it, so the channel check must also be made on the path
    // that moves data.
    EXPECT_EQ(layer->Forward(resource, false, inputs, outputs), VQN_ERR_INVALID_PARAM) << mode;
  }
}

}  // namespace
}  // namespace vqn
