/*
 * Checks the Einsum layer by running hand-written plans next to plain loops that compute the same
 * sum. A Plan describes where each output size comes from and how the axes of both inputs line up;
 * Layer writes it into the layer's parameters, and ExpectEveryMode compares the layer with the
 * given reference in each float mode of the processor. The refusal test starts from a working plan
 * and breaks either the parameters or the input shapes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::LayerCase;
using testing::LayerSpec;

Json::Value Ints(std::initializer_list<int> values) {
  Json::Value array(Json::arrayValue);
  for (int v : values) array.append(v);
  return array;
}

struct Plan {
  int axes;
  // Two numbers copy the length of one input axis. Four numbers name two candidates, and the
  // output takes the larger.
  std::vector<std::vector<int>> sizes;  // per output axis: [input, axis] or [input, axis, input, axis]
  // A transpose is indexed by input axis and gives that axis its place in the rearranged input, or
  // -1 to sum it out first. A map is indexed by output axis and gives the place to read, or -1 if
  // the input does not run along it. These lists only view their arrays, so a Plan has to be
  // brace-initialised where it is used; returning one from a function would leave them dangling.
  std::initializer_list<int> transpose0, transpose1, map0, map1;
};

LayerSpec Layer(const Plan& plan) {
  LayerSpec layer{"Einsum", "layer", {"in0", "in1"}, {"out0"}};
  layer.params["out_axis_num"] = plan.axes;
  layer.params["out_size_need_compare"] = Json::Value(Json::arrayValue);
  layer.params["out_size_info"] = Json::Value(Json::arrayValue);
  for (const auto& entry : plan.sizes) {
    layer.params["out_size_need_compare"].append(entry.size() == 4);
    Json::Value info(Json::arrayValue);
    for (int v : entry) info.append(v);
    layer.params["out_size_info"].append(info);
  }
  layer.params["transpose_ipt0"] = Ints(plan.transpose0);
  layer.params["transpose_ipt1"] = Ints(plan.transpose1);
  layer.params["ipt0_map"] = Ints(plan.map0);
  layer.params["ipt1_map"] = Ints(plan.map1);
  return layer;
}

using Reference = std::function<Blob(const Blob& a, const Blob& b)>;

void ExpectEveryMode(const Plan& plan, const std::vector<testing::InputSpec>& inputs, Reference reference) {
  testing::Evaluator evaluator;
  evaluator.Register("Einsum", [reference](const LayerSpec&, const std::vector<Blob>& in) {
    return std::vector<Blob>{reference(in.at(0), in.at(1))};
  });
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    LayerCase test{Layer(plan), inputs, {}, 1e-5, true};
    auto result = testing::CheckLayer(test, evaluator, mode);
    EXPECT_EQ(result.code, 0) << "mode " << mode << ": " << result.message;
    // The message is checked as well as the code, so a run that returns 0 but still reports
    // something fails.
    EXPECT_TRUE(result.message.empty()) << "mode " << mode << ": " << result.message;
  }
}

// out[b][i][k] = Σ_j A[b][i][j] · B[b][j][k], with A as b × i × j × 1 and B as b × j × k × 1.
TEST(EinsumLayer, MultipliesBatchedMatrices) {
  const int b = 2, i = 3, j = 19, k = 5;
  // Input 1 is b × j × k, and {0, 2, 1, -1} moves j to place 2, where input 0 already has it. No
  // output axis maps to place 2, so the products are summed over j. Output axis 2 is k, read from
  // place 1 of input 1 alone.
  Plan plan{3, {{0, 0}, {0, 1}, {1, 2}}, {0, 1, 2, -1}, {0, 2, 1, -1}, {0, 1, -1, -1}, {0, -1, 1, -1}};
  ExpectEveryMode(plan, {{"in0", b, i, j, 1}, {"in1", b, j, k, 1}}, [&](const Blob& a, const Blob& m) {
    // The loops add into the blob, so they rely on it starting at zero.
    Blob out = Blob::Shaped(b, i, k, 1);
    for (int n = 0; n < b; ++n)
      for (int r = 0; r < i; ++r)
        for (int c = 0; c < k; ++c)
          for (int s = 0; s < j; ++s) out.at(n, r, c, 0) += a.at(n, r, s, 0) * m.at(n, s, c, 0);
    return out;
  });
}

// Element by element, then with input 1 broadcast along the channels (its map −1 there) and the output taking the
// larger channel count.
TEST(EinsumLayer, MultipliesElementsAndBroadcasts) {
  Plan same{4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}};
  ExpectEveryMode(same, {{"in0", 2, 3, 4, 13}, {"in1", 2, 3, 4, 13}}, [](const Blob& a, const Blob& b) {
    Blob out = a;
    for (size_t e = 0; e < out.values.size(); ++e) out.values[e] *= b.values[e];
    return out;
  });
  // The entry {0, 1, 1, 1} compares axis 1 of both inputs, 3 against 1, and gives the output 3
  // channels.
  Plan broadcast{4, {{0, 0}, {0, 1, 1, 1}, {0, 2}, {0, 3}}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, -1, 2, 3}};
  ExpectEveryMode(broadcast, {{"in0", 1, 3, 2, 9}, {"in1", 1, 1, 2, 9}}, [](const Blob& a, const Blob& b) {
    Blob out = a;
    for (int c = 0; c < a.c; ++c)
      for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) out.at(0, c, y, x) = a.at(0, c, y, x) * b.at(0, 0, y, x);
    return out;
  });
}

// An axis summed out before the product, and one output value as a dot product of the whole inputs.
TEST(EinsumLayer, SumsOutAxesAndFormsDotProducts) {
  // out[c][w] = (Σ_h A[c][h][w]) · B[c][w]
  Plan summed{2, {{0, 1}, {0, 3}}, {-1, 0, -1, 1}, {-1, 0, -1, 1}, {0, 1, -1, -1}, {0, 1, -1, -1}};
  // Axis 2 has -1 in both transposes, so the 4 rows of input 0 are added up before the product.
  // Channels go to place 0 and columns to place 1, which the maps read as the two output axes.
  ExpectEveryMode(summed, {{"in0", 1, 3, 4, 10}, {"in1", 1, 3, 1, 10}}, [](const Blob& a, const Blob& b) {
    Blob out = Blob::Shaped(3, 10, 1, 1);
    for (int c = 0; c < 3; ++c)
      for (int x = 0; x < 10; ++x) {
        double sum = 0;
        for (int y = 0; y < 4; ++y) sum += a.at(0, c, y, x);
        out.at(c, x, 0, 0) = sum * b.at(0, c, 0, x);
      }
    return out;
  });
  // out[i] = Σ_k A[i][k] · B[i][k] with K = 37.
  Plan dot{1, {{0, 1}}, {-1, 0, 1, -1}, {-1, 0, 1, -1}, {0, -1, -1, -1}, {0, -1, -1, -1}};
  // Here k keeps place 1 in both inputs but no output axis maps to it, so it is summed after the
  // product rather than before. Summing it early would give a product of sums.
  ExpectEveryMode(dot, {{"in0", 1, 4, 37, 1}, {"in1", 1, 4, 37, 1}}, [](const Blob& a, const Blob& b) {
    Blob out = Blob::Shaped(4, 1, 1, 1);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 37; ++k) out.at(i, 0, 0, 0) += a.at(0, i, k, 0) * b.at(0, i, k, 0);
    return out;
  });
}

TEST(EinsumLayer, RefusesBadPlansAndPlansThatReadOutsideTheInputs) {
  testing::Evaluator none;
  // This reference ignores the plan and returns input 0, which is enough because the cases below
  // look only at the returned code.
  none.Register("Einsum", [](const LayerSpec&, const std::vector<Blob>& in) { return std::vector<Blob>{in.at(0)}; });
  auto code = [&](const LayerSpec& layer, std::vector<testing::InputSpec> inputs) {
    LayerCase test{layer, std::move(inputs), {}, 1e-5, true};
    return testing::CheckLayer(test, none, VQNRUNNINGMODE_C).code;
  };
  Plan good{3, {{0, 0}, {0, 1}, {1, 2}}, {0, 1, 2, -1}, {0, 2, 1, -1}, {0, 1, -1, -1}, {0, -1, 1, -1}};
  // Neither input runs along the last output axis.
  Plan neither{2, {{0, 0}, {0, 1}}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, -1, -1, -1}, {0, -1, -1, -1}};
  EXPECT_EQ(code(Layer(neither), {{"in0", 1, 2, 2, 2}, {"in1", 1, 2, 2, 2}}), VQN_ERR_INVALID_PARAM);
  // A summed length that input 1 does not have.
  EXPECT_EQ(code(Layer(good), {{"in0", 2, 3, 19, 1}, {"in1", 2, 7, 5, 1}}), VQN_ERR_INVALID_PARAM);
  // Each edit breaks one parameter while the shapes still fit the good plan: a missing map, five
  // output axes, a place beyond 3, a third input, two axes sent to place 0, and a comparison over
  // an entry of two numbers. These return the model parameter code, unlike the shape errors above.
  for (auto edit : std::vector<std::function<void(Json::Value&)>>{
           [](Json::Value& p) { p.removeMember("ipt1_map"); }, [](Json::Value& p) { p["out_axis_num"] = 5; },
           [](Json::Value& p) { p["ipt0_map"][0] = 4; }, [](Json::Value& p) { p["out_size_info"][0][0] = 2; },
           [](Json::Value& p) { p["transpose_ipt0"][1] = 0; },
           [](Json::Value& p) { p["out_size_need_compare"][1] = 1; }}) {
    LayerSpec layer = Layer(good);
    edit(layer.params);
    EXPECT_EQ(code(layer, {{"in0", 2, 3, 19, 1}, {"in1", 2, 19, 5, 1}}), VQN_ERR_MODEL_PARAM);
  }
}

}  // namespace
}  // namespace vqn
