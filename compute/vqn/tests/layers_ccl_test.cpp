/*
 * Runs the connected-component layer on seeded maps and compares every label with FloodFill, a
 * recursive reference. The second test uses small hand-written maps for the cases that tell
 * labelling rules apart: a diagonal contact, two arms that meet late, and an input of several
 * planes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "compute/vqn/tests/image_layer_net.h"

// Connected-component labels against a flood fill.
namespace vqn {
namespace {

using test_nets::Image;

// Each 4-connected region of non-zero pixels filled with 1 + the row-major index of its first pixel.
Image FloodFill(const Image& in) {
  Image out{1, in.h, in.w, std::vector<float>(in.data.size(), 0.0f)};
  std::function<void(int, int, float)> fill = [&](int y, int x, float label) {
    // A non-zero output doubles as the visited mark, which works because labels start at 1.
    if (y < 0 || x < 0 || y >= in.h || x >= in.w || in.at(0, y, x) == 0.0f || out.at(0, y, x) != 0.0f) return;
    out.at(0, y, x) = label;
    fill(y + 1, x, label), fill(y - 1, x, label), fill(y, x + 1, label), fill(y, x - 1, label);
  };
  // Scanning in row order means a region is first reached at its lowest index, which becomes its
  // label.
  for (int y = 0; y < in.h; ++y)
    for (int x = 0; x < in.w; ++x) fill(y, x, static_cast<float>(y * in.w + x + 1));
  return out;
}

TEST(ConnectComponentsLabelingLayer, LabelsLikeAFloodFill) {
  struct Case {
    int h, w;
    uint32_t seed;
  };
  for (auto c : {Case{3, 3, 1}, Case{9, 17, 2}, Case{1, 12, 3}, Case{20, 1, 4}, Case{31, 29, 5}}) {
    SCOPED_TRACE(::testing::Message() << c.h << "x" << c.w);
    testing::LayerSpec layer{"ConnectComponentsLabeling", "labels", {"map"}, {"labels"}};
    test_nets::Net net(test_nets::OneLayer(layer, {{"map", {1, c.h, c.w}}}), {"map"}, VQNRUNNINGMODE_C);
    ASSERT_EQ(net.code, VQN_OK);
    Image in = test_nets::Seeded(1, c.h, c.w, c.seed, 0, 1);
    for (float& v : in.data) v = v < 0.45f ? 0.0f : v;  // about half the pixels foreground
    // No label is negative, so a pixel the layer leaves unwritten would show as -7.
    Image out{1, c.h, c.w, std::vector<float>(in.data.size(), -7.0f)};
    ASSERT_EQ(net.Run({&in}, out), VQN_OK);
    EXPECT_EQ(out.data, FloodFill(in).data);
  }
}

TEST(ConnectComponentsLabelingLayer, KeepsDiagonalsApartJoinsAUAndRefusesPlanes) {
  testing::LayerSpec layer{"ConnectComponentsLabeling", "labels", {"map"}, {"labels"}};
  test_nets::Net net(test_nets::OneLayer(layer, {{"map", {1, 3, 3}}}), {"map"}, VQNRUNNINGMODE_C);
  ASSERT_EQ(net.code, VQN_OK);
  Image out{1, 3, 3, std::vector<float>(9)};
  Image diagonal{1, 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 0}};
  ASSERT_EQ(net.Run({&diagonal}, out), VQN_OK);
  EXPECT_EQ(out.data, (std::vector<float>{1, 0, 0, 0, 5, 0, 0, 0, 0}));
  // The right arm is met first at index 2, but it joins the left one in the bottom row, so label 1
  // must win over 3.
  Image u{1, 3, 3, {1, 0, 1, 1, 0, 1, 1, 1, 1}};
  ASSERT_EQ(net.Run({&u}, out), VQN_OK);
  EXPECT_EQ(out.data, (std::vector<float>{1, 0, 1, 1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(test_nets::RunOnce(test_nets::OneLayer(layer, {{"map", {3, 2, 2}}})), VQN_ERR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace vqn
