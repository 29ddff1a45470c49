/*
 * Checks Gather along axis 1, where each index picks one channel of the data. GatherLayer
 * describes the layer and packs its weights, Gather supplies a naive reference, and CheckLayer
 * receives both, giving back a code and a message. The first case expects an empty message; the
 * later ones each change one thing, such as the axis or the table length, and expect a specific
 * error code.
 */
#include <gtest/gtest.h>

#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

// Data and indices from inputs or, in that order, from the weights.
const testing::Evaluator& Gather() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Gather", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Json::Value& p = layer.params;
      // `used` runs on across both tables, so the index values follow the data values in the
      // weights. `next_input` moves only for an operand that is no table: the index is input 0
      // when the data is a table, input 1 otherwise.
      size_t used = 0, next_input = 0;
      Blob data, index;
      auto table = [&](const Json::Value& shape) {
        Blob blob = Blob::Shaped(shape[0].asInt(), shape[1].asInt(), shape[2].asInt(), shape[3].asInt());
        for (auto& v : blob.values) v = layer.weights.at(used++);
        return blob;
      };
      data = p["data_use_weight"].asBool() ? table(p["data_weight_shape"]) : in.at(next_input++);
      index = p["idx_use_weight"].asBool() ? table(p["idx_weight_shape"]) : in.at(next_input++);
      Blob out = Blob::Shaped(data.n, index.c, data.h, data.w);
      // The index is read at image n, so it needs as many images as the data. The cast truncates
      // towards zero: 2.9 picks channel 2 and -0.5 picks channel 0.
      for (int n = 0; n < out.n; ++n)
        for (int c = 0; c < out.c; ++c)
          for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) out.at(n, c, y, x) = data.at(n, int(index.at(n, c, 0, 0)), y, x);
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

LayerSpec GatherLayer(bool data_table, bool index_table, std::vector<float> weights, int inputs) {
  LayerSpec layer{"Gather", "layer", {}, {"out0"}};
  for (int i = 0; i < inputs; ++i) layer.inputs.push_back("in" + std::to_string(i));
  Json::Value& p = layer.params;
  p["data_use_weight"] = data_table;
  p["idx_use_weight"] = index_table;
  p["axis"] = 1;
  auto shape = [](std::array<int, 4> s) {
    Json::Value v;
    for (int d : s) v.append(d);
    return v;
  };
  if (data_table) p["data_weight_len"] = 2 * 5 * 3 * 11, p["data_weight_shape"] = shape({2, 5, 3, 11});
  // Four indices give an output of four channels, whatever the channel count of the data.
  if (index_table) p["idx_weight_len"] = 4, p["idx_weight_shape"] = shape({1, 4, 1, 1});
  layer.weights = std::move(weights);
  return layer;
}

TEST(GatherLayer, PicksChannelsFromInputsOrTables) {
  // Indices 3, 0, 0, 2 truncated from 3.2, 0.9, -0.5, 2.9.
  std::vector<float> indices = {3.2f, 0.9f, -0.5f, 2.9f};
  LayerCase table_indices{GatherLayer(false, true, indices, 1), {{"in0", 1, 4, 2, 3}}, {}, 0, true};
  EXPECT_EQ(testing::CheckLayer(table_indices, Gather(), VQNRUNNINGMODE_C).message, "");

  // Data from the table, indices from input 0: the seeded index values (in [-3, 3]) include some below -1, which
  // would select no channel, so the run is refused rather than reading outside the table.
  auto data = testing::SeededValues(3, 2 * 5 * 3 * 11);
  LayerCase table_data{GatherLayer(true, false, data, 1), {{"in0", 2, 3, 1, 1}}, {}, 0, true};
  auto result = testing::CheckLayer(table_data, Gather(), VQNRUNNINGMODE_C);
  EXPECT_EQ(result.code, VQN_ERR_INVALID_PARAM);

  // The data has channels 0 to 3, so index 4 is the first one past the end.
  std::vector<float> too_far = {0, 1, 4, 2};
  LayerCase outside{GatherLayer(false, true, too_far, 1), {{"in0", 1, 4, 2, 3}}, {}, 0, true};
  EXPECT_EQ(testing::CheckLayer(outside, Gather(), VQNRUNNINGMODE_C).code, VQN_ERR_INVALID_PARAM);

  // The indices are those accepted above, so only the axis can cause this refusal.
  auto other_axis = GatherLayer(false, true, indices, 1);
  other_axis.params["axis"] = 2;
  EXPECT_EQ(testing::CheckLayer({other_axis, {{"in0", 1, 4, 2, 3}}, {}, 0, true}, Gather(), VQNRUNNINGMODE_C).code,
            VQN_ERR_MODEL_PARAM);
  // The index shape asks for four values and the weights hold two.
  LayerCase short_table{GatherLayer(false, true, {1.0f, 2.0f}, 1), {{"in0", 1, 4, 2, 3}}, {}, 0, true};
  EXPECT_EQ(testing::CheckLayer(short_table, Gather(), VQNRUNNINGMODE_C).code, VQN_ERR_MODEL_FILE);
}

}  // namespace
}  // namespace vqn
