/*
 * Compares the ReduceMean layer with plain loops that average the same input. Means() supplies the
 * reference, Mean() builds the layer description, and the shared helpers run both and report a
 * mismatch or an error code. The axis lists {2, 3}, {1}, {2} and {3} must compute; the others
 * tried here must be refused.
 */
#include <gtest/gtest.h>

#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

// The mean over the axes the layer names; no "axes" (the line form) is height and width.
const testing::Evaluator& Means() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("ReduceMean", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      const Json::Value& axes = layer.params["axes"];
      bool over_c = false, over_h = true, over_w = true;
      // Only a one-entry list changes the defaults, so {2, 3} and a missing list both end up as
      // height and width.
      if (axes.size() == 1) {
        over_c = axes[0].asInt() == 1, over_h = axes[0].asInt() == 2, over_w = axes[0].asInt() == 3;
      }
      Blob out = Blob::Shaped(a.n, over_c ? 1 : a.c, over_h ? 1 : a.h, over_w ? 1 : a.w);
      double count = (over_c ? a.c : 1) * (over_h ? a.h : 1) * (over_w ? a.w : 1);
      // A reduced axis is pinned to index 0, so its values add up in one cell, which has to start
      // at zero. Over {2, 3} on a 4 by 13 plane, each value adds value / 52.
      for (int i = 0; i < a.n; ++i)
        for (int k = 0; k < a.c; ++k)
          for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
              out.at(i, over_c ? 0 : k, over_h ? 0 : y, over_w ? 0 : x) += a.at(i, k, y, x) / count;
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

LayerSpec Mean(std::vector<int> axes) {
  LayerSpec layer{"ReduceMean", "layer", {"in0"}, {"out0"}};
  // Creating the array first keeps "axes" present even when the list is empty; that case is
  // refused with another code than a missing key.
  layer.params["axes"] = Json::Value(Json::arrayValue);
  for (int axis : axes) layer.params["axes"].append(axis);
  return layer;
}

TEST(ReduceMeanLayer, AveragesOverEachAxisInEveryMode) {
  const std::vector<testing::InputSpec> shapes = {
      {"in0", 2, 3, 4, 13}, {"in0", 1, 5, 3, 21}, {"in0", 2, 2, 2, 32}, {"in0", 1, 1, 1, 1}, {"in0", 2, 3, 19, 1}};
  for (const auto& axes : std::vector<std::vector<int>>{{2, 3}, {1}, {2}, {3}})
    layer_cases::ExpectAllModes(Mean(axes), Means(), 1e-5, true, shapes);
  // The line form carries no axes: height and width.
  layer_cases::ExpectAllModes(layer_cases::Layer("ReduceMean", {}), Means(), 1e-5, false, shapes);
}

TEST(ReduceMeanLayer, RefusesMissingAndUnsupportedAxes) {
  LayerSpec missing{"ReduceMean", "layer", {"in0"}, {"out0"}};
  missing.params["other"] = 1;
  EXPECT_EQ(testing::CheckLayer({missing, {{"in0", 1, 2, 3, 5}}, {}, 1e-5, true}, Means(), VQNRUNNINGMODE_C).code,
            VQN_ERR_MODEL_PARAM);
  // Order counts: {3, 2} is refused although {2, 3} is accepted.
  for (const auto& axes : std::vector<std::vector<int>>{{3, 2}, {0}, {4}, {1, 2}, {2, 3, 1}, {}})
    for (auto mode : testing::FloatModesOfThisProcessor())
      EXPECT_EQ(testing::CheckLayer({Mean(axes), {{"in0", 1, 2, 3, 5}}, {}, 1e-5, true}, Means(), mode).code,
                VQN_ERR_NOT_SUPPORTED)
          << mode;
}

}  // namespace
}  // namespace vqn
