/*
 * Smooths a chroma-key distance in two ways, as one joined layer and as a chain of two, and
 * demands the same floats from both nets on the same seeded image. The chain serves as the
 * reference, so no expected pixel values are written down here. Beyond that comparison, the joined
 * layer is driven directly through its loading steps, where the description has to come before the
 * weights and before a change of key, and through the calls it refuses.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "compute/vqn/layers/ck_distance_filter/ck_distance_filter.h"
#include "compute/vqn/tests/image_layer_net.h"

// The filtered key distance against the two layers it joins, run one after the other in a net of their own, and its
// description, weights, configuration and refusals.
namespace vqn {
namespace {

using test_nets::Image;
using test_nets::Modes;
using test_nets::Net;
using test_nets::OneLayer;
using test_nets::RunOnce;
using testing::LayerSpec;
using testing::ModelSpec;

// Width comes before height, so `{3, 5, ...}` is three columns by five rows and needs 15 weights.
struct Kernel {
  int w, h;
  std::vector<float> weights;
};

// The weights may be left empty when just the description is wanted, as the loading test does.
LayerSpec Joined(const Kernel& k) {
  LayerSpec layer{"CKUVDistanceFilter", "ck", {"image"}, {"matte"}};
  layer.params["r"] = 20, layer.params["g"] = 200, layer.params["b"] = 40;
  layer.params["kernel_w"] = k.w, layer.params["kernel_h"] = k.h;
  layer.weights = k.weights;
  return layer;
}

// The same key distance and filter as two layers.
ModelSpec Chain(const Kernel& k, int h, int w) {
  LayerSpec distance{"CKUVDistance", "key", {"image"}, {"distance"}};
  distance.params["r"] = 20, distance.params["g"] = 200, distance.params["b"] = 40;
  LayerSpec filter{"Filter", "smooth", {"distance"}, {"matte"}};
  filter.params["kernel_w"] = k.w, filter.params["kernel_h"] = k.h;
  filter.weights = k.weights;
  // The net starts with the distance alone; the filter is appended behind it and the outputs are
  // named again, so that the net ends at "matte" and not at "distance".
  ModelSpec spec = OneLayer(distance, {{"image", {3, h, w}}});
  spec.layers.push_back(filter);
  spec.outputs = {"matte"};
  return spec;
}

TEST(CKUVDistanceFilterLayer, EqualsTheDistanceThenTheFilter) {
  const Kernel kernels[] = {{3, 3, std::vector<float>(9, 1.0f / 9)},  // a box, which the vector filter runs separably
                            {3, 5, testing::SeededValues(4, 15, 0.3f)}};
  for (int32_t mode : Modes())
    for (const Kernel& k : kernels)
      for (auto [h, w] : {std::pair{7, 9}, {16, 21}}) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << mode << " kernel " << k.w << "x" << k.h << " " << h << "x" << w);
        Net joined(OneLayer(Joined(k), {{"image", {3, h, w}}}), {"image"}, mode);
        Net chain(Chain(k, h, w), {"image"}, mode);
        ASSERT_EQ(joined.code, VQN_OK);
        ASSERT_EQ(chain.code, VQN_OK);
        Image image = test_nets::Seeded(3, h, w, 5, 0, 255);
        // Columns 0 to w / 2 - 1 become the key: four of nine in the small image, ten of 21 in the
        // large one.
        for (int y = 0; y < h; ++y)  // a patch of the key colour
          for (int x = 0; x < w / 2; ++x) image.at(0, y, x) = 20, image.at(1, y, x) = 200, image.at(2, y, x) = 40;
        // The empty entry stands for the key given in the description. It has to come first, since
        // a configuration stays in both nets for the passes after it.
        for (const char* config : {"", R"({"r": 200, "g": 30, "b": 30, "luma_weight": 0.4, "h_weight": 2})"}) {
          SCOPED_TRACE(config);
          if (*config) {
            // One text serves both nets, but under different layer names: "ck" is the joined
            // layer, "key" the distance half of the chain.
            ASSERT_EQ(joined.Config("ck", config), VQN_OK);
            ASSERT_EQ(chain.Config("key", config), VQN_OK);
          }
          Image got{1, h, w, std::vector<float>(h * w)}, want = got;
          ASSERT_EQ(joined.Run({&image}, got), VQN_OK);
          ASSERT_EQ(chain.Run({&image}, want), VQN_OK);
          // No tolerance: joining the layers must not change a single float.
          EXPECT_EQ(got.data, want.data);
          if (!*config) {  // the key's patch is dark
            // Column 0 lies in the patch and column w - 1 outside it. After the reconfiguration
            // the patch no longer has the key's colour, hence the condition above.
            EXPECT_LT(got.at(0, h / 2, 0) + 0.01f, got.at(0, h / 2, w - 1));
          }
        }
      }
}

TEST(CKUVDistanceFilterLayer, LoadsItsInnerLayersFromOneDescription) {
  // The AVX creator's layer is held to the same rules through the base class.
  for (VqnLayerPtr made : {create_VqnCKUVDistanceFilter(), create_VqnCKUVDistanceFilterAVX()}) {
    auto& layer = static_cast<VqnCKUVDistanceFilter&>(*made);
    EXPECT_EQ(layer.Config(R"({"r": 1, "g": 2, "b": 3})"), VQN_ERR_NOT_SUPPORTED);  // nothing loaded yet
    std::istringstream empty;
    EXPECT_EQ(layer.LoadBin(empty), VQN_ERR_NOT_SUPPORTED);
    Json::Value description;
    description["name"] = "ck";
    description["layer_param"] = Joined({3, 3, {}}).params;
    description["layer_param"].removeMember("kernel_h");
    layer.layer_name = "ck";
    // The missing kernel height concerns the filter, yet the distance layer already exists and
    // holds its key by then, as the next two checks show.
    EXPECT_EQ(layer.LoadParamJson(description, true), VQN_ERR_MODEL_PARAM);
    ASSERT_NE(layer.inner_distance, nullptr);
    // For the key 20, 200, 40 the sum is -2.013 - 67.714 + 17.569 + 128 = 75.841, and over 255
    // that is about 0.2974.
    EXPECT_NEAR(layer.inner_distance->get_u_value(), (-0.100644 * 20 - 0.338572 * 200 + 0.439216 * 40 + 128) / 255,
                1e-5);
    // The same object loads again after the refusal, now with a kernel three wide and one high,
    // which takes three weights.
    description["layer_param"]["kernel_h"] = 1;
    ASSERT_EQ(layer.LoadParamJson(description, true), VQN_OK);
    EXPECT_EQ(layer.inner_distance->layer_name, "ck_ckuvdistance");
    EXPECT_EQ(layer.inner_filter->layer_name, "ck_filter");
    EXPECT_EQ(layer.inner_filter->layer_type, "Filter");

    // Eight bytes make two floats where three are needed.
    std::istringstream short_weights(std::string(8, '\0'));
    EXPECT_NE(layer.LoadBin(short_weights), VQN_OK);
    float weights[3] = {0.25f, 0.5f, 0.25f};
    // The record is the bare weights, with no word in front of them.
    std::istringstream whole(std::string(reinterpret_cast<const char*>(weights), sizeof weights));
    ASSERT_EQ(layer.LoadBin(whole), VQN_OK);
    EXPECT_EQ(layer.inner_filter->weights[1], 0.5f);

    // A component out of range is refused and the key stays; a text that does not parse likewise.
    float u = layer.inner_distance->get_u_value();
    EXPECT_NE(layer.Config(R"({"r": 300, "g": 2, "b": 3})"), VQN_OK);
    EXPECT_NE(layer.Config("{\"r\": "), VQN_OK);
    EXPECT_EQ(layer.inner_distance->get_u_value(), u);

    VqnTokenList tokens{"3", "3"};
    EXPECT_EQ(layer.LoadParam(tokens, true), VQN_ERR_NOT_SUPPORTED);
    VqnTensorList none;
    EXPECT_EQ(layer.ForwardInplace(nullptr, false, none), VQN_ERR_NOT_SUPPORTED);
  }
}

TEST(CKUVDistanceFilterLayer, RefusesAnImageOfOtherThanThreePlanes) {
  const Kernel box{3, 3, std::vector<float>(9, 1.0f / 9)};
  for (int planes : {1, 4}) {
    SCOPED_TRACE(planes);
    EXPECT_EQ(RunOnce(OneLayer(Joined(box), {{"image", {planes, 6, 6}}})), VQN_ERR_NOT_SUPPORTED);
  }
}

}  // namespace
}  // namespace vqn
