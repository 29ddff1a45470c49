#include <gtest/gtest.h>

#include <algorithm>

#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::Blob;
using testing::InputSpec;
using testing::LayerCase;
using testing::LayerSpec;

// Reads each input at coordinate 0 along its axes of size 1.
const testing::Evaluator& Eltwise() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Eltwise", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      int op = std::stoi(layer.tokens.at(0));
      int count = std::stoi(layer.tokens.at(1));
      Blob out = Blob::Shaped(in[0].n, 0, 0, 0);
      for (const auto& b : in) out.c = std::max(out.c, b.c), out.h = std::max(out.h, b.h), out.w = std::max(out.w, b.w);
      out = Blob::Shaped(out.n, out.c, out.h, out.w);
      for (size_t i = 0; i < in.size(); ++i) {
        double k = count ? std::stod(layer.tokens.at(2 + i)) : 1.0;
        const Blob& b = in[i];
        for (int n = 0; n < out.n; ++n)
          for (int c = 0; c < out.c; ++c)
            for (int y = 0; y < out.h; ++y)
              for (int x = 0; x < out.w; ++x) {
                double v = b.at(n, b.c == 1 ? 0 : c, b.h == 1 ? 0 : y, b.w == 1 ? 0 : x);
                double& o = out.at(n, c, y, x);
                if (op == 0) o = i == 0 ? v : o * v;
                if (op == 1) o = i == 0 ? k * v : o + k * v;
                if (op == 2) o = i == 0 ? v : std::max(o, v);
              }
      }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

LayerSpec Layer(std::vector<std::string> tokens, int inputs) {
  LayerSpec layer{"Eltwise", "layer", {}, {"out0"}, std::move(tokens)};
  for (int i = 0; i < inputs; ++i) layer.inputs.push_back("in" + std::to_string(i));
  return layer;
}

struct Case {
  std::vector<std::string> tokens;
  std::vector<InputSpec> inputs;
};

TEST(EltwiseFamily, MatchesTheEvaluatorWithAndWithoutBroadcasting) {
  const std::vector<Case> cases = {
      {{"1", "2", "0.5", "-2"}, {{"in0", 2, 3, 4, 13}, {"in1", 2, 3, 4, 13}}},
      {{"1", "3", "1", "2", "3"}, {{"in0", 1, 2, 3, 21}, {"in1", 1, 2, 3, 21}, {"in2", 1, 2, 3, 21}}},
      {{"0", "0"}, {{"in0", 2, 1, 3, 19}, {"in1", 2, 4, 3, 19}}},  // channels of the first
      {{"2", "0"}, {{"in0", 1, 3, 5, 9}, {"in1", 1, 3, 1, 1}}},    // one value a channel
      {{"1", "0"}, {{"in0", 1, 2, 1, 17}, {"in1", 1, 2, 6, 17}}},  // one row
      {{"2", "0"}, {{"in0", 2, 3, 4, 1}, {"in1", 2, 3, 4, 35}}},   // one column
      {{"0", "0"}, {{"in0", 1, 1, 1, 1}, {"in1", 1, 1, 1, 1}}},
  };
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& c : cases) {
      LayerCase test{Layer(c.tokens, static_cast<int>(c.inputs.size())), c.inputs};
      auto result = testing::CheckLayer(test, Eltwise(), mode);
      EXPECT_EQ(result.code, 0) << "mode " << mode << " op " << c.tokens[0] << ": " << result.message;
      EXPECT_TRUE(result.message.empty()) << "mode " << mode << " op " << c.tokens[0] << ": " << result.message;
    }
}

TEST(EltwiseFamily, RefusesShapesThatDoNotBroadcastAndBadCoefficients) {
  struct Refusal {
    std::vector<std::string> tokens;
    std::vector<InputSpec> inputs;
    int code;
  };
  const std::vector<Refusal> refusals = {
      {{"1", "0"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 2, 2, 5}}, VQN_ERR_INVALID_PARAM},
      {{"1", "0"}, {{"in0", 2, 3, 2, 5}, {"in1", 1, 3, 2, 5}}, VQN_ERR_INVALID_PARAM},
      {{"1", "0"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 3, 2, 5}, {"in2", 1, 1, 2, 5}}, VQN_ERR_NOT_SUPPORTED},
      {{"1", "3", "1", "2"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 3, 2, 5}}, VQN_ERR_MODEL_PARAM},
      {{"1", "3", "1", "2", "3"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 3, 2, 5}}, VQN_ERR_INVALID_PARAM},
      {{"1", "-4"}, {{"in0", 1, 3, 2, 5}, {"in1", 1, 3, 2, 5}}, VQN_ERR_MODEL_PARAM},
  };
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& r : refusals) {
      LayerCase test{Layer(r.tokens, static_cast<int>(r.inputs.size())), r.inputs};
      EXPECT_EQ(testing::CheckLayer(test, Eltwise(), mode).code, r.code) << "mode " << mode;
    }
}

}  // namespace
}  // namespace vqn
