#include <gtest/gtest.h>

#include "compute/vqn/tests/image_layer_net.h"

// The pixel shuffle against its index rule, for groups the vector kernel takes and ones it leaves to the plain code.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Net;
using test_nets::OneLayer;
using test_nets::RunOnce;
using testing::LayerSpec;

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
  for (const auto& c : cases)
    for (int32_t mode : test_nets::Modes()) {
      SCOPED_TRACE(::testing::Message() << "group " << c.group << " width " << c.w << " mode " << mode);
      Net net(OneLayer(Shuffle(c.group), {{"data", {c.channels, c.h, c.w}}}), {"data"}, mode);
      ASSERT_EQ(net.code, VQN_OK);
      Image in = test_nets::Seeded(c.channels, c.h, c.w, 3, -1, 1);
      Image out{1, c.group * c.h, c.group * c.w, std::vector<float>(c.group * c.group * c.h * c.w)};
      ASSERT_EQ(net.Run({&in}, out), VQN_OK);
      for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
          ASSERT_EQ(out.at(0, y, x), in.at(c.group * (y % c.group) + x % c.group, y / c.group, x / c.group))
              << y << "," << x;
    }
}

TEST(PixelShuffleLayer, RefusesTooFewChannelsAndBadGroups) {
  EXPECT_EQ(RunOnce(OneLayer(Shuffle(2), {{"data", {3, 2, 2}}})), VQN_ERR_INVALID_PARAM);
  EXPECT_NE(RunOnce(OneLayer(Shuffle(0), {{"data", {1, 2, 2}}})), VQN_OK);
  LayerSpec absent{"PixelShuffle", "up", {"data"}, {"up"}};
  EXPECT_NE(RunOnce(OneLayer(absent, {{"data", {1, 2, 2}}})), VQN_OK);
}

}  // namespace
}  // namespace vqn
