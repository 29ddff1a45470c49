#include <gtest/gtest.h>

#include "compute/vqn/tests/layer_cases.h"

// Reshape and concatenation: they move values, so they must match the evaluator exactly.
namespace vqn {
namespace {

using testing::Blob;
using testing::InputSpec;
using testing::LayerCase;
using testing::LayerSpec;

const testing::Evaluator& Shapes() {
  static testing::Evaluator evaluator = [] {
    testing::Evaluator e;
    e.Register("Reshape", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      const Blob& a = in.at(0);
      int total = a.n * a.c * a.h * a.w;
      int w = std::stoi(layer.tokens.at(0)), h = std::stoi(layer.tokens.at(1)), c = std::stoi(layer.tokens.at(2));
      int n = a.n;
      if (w == -1) w = total / (n * h * c);
      if (h == -1) h = total / (n * w * c);
      if (c == -1) c = total / (n * w * h);
      Blob out{n, c, h, w, a.values};  // NCHW order is kept
      return std::vector<Blob>{out};
    });
    e.Register("Concat", [](const LayerSpec& layer, const std::vector<Blob>& in) {
      int axis = layer.params.get("axis", 1).asInt();
      Blob out = in.at(0);
      for (size_t i = 1; i < in.size(); ++i)
        (axis == 1 ? out.c : axis == 2 ? out.h : out.w) += axis == 1 ? in[i].c : axis == 2 ? in[i].h : in[i].w;
      out = Blob::Shaped(out.n, out.c, out.h, out.w);
      int offset = 0;
      for (const auto& b : in) {
        for (int n = 0; n < b.n; ++n)
          for (int c = 0; c < b.c; ++c)
            for (int y = 0; y < b.h; ++y)
              for (int x = 0; x < b.w; ++x)
                out.at(n, c + (axis == 1 ? offset : 0), y + (axis == 2 ? offset : 0), x + (axis == 3 ? offset : 0)) =
                    b.at(n, c, y, x);
        offset += axis == 1 ? b.c : axis == 2 ? b.h : b.w;
      }
      return std::vector<Blob>{out};
    });
    return e;
  }();
  return evaluator;
}

void ExpectMatches(const LayerCase& test) {
  for (auto mode : testing::FloatModesOfThisProcessor()) {
    auto result = testing::CheckLayer(test, Shapes(), mode);
    EXPECT_EQ(result.code, 0) << test.layer.type << " mode " << mode << ": " << result.message;
    EXPECT_EQ(result.worst_error, 0) << test.layer.type << " mode " << mode << ": " << result.message;
  }
}

TEST(ReshapeLayer, KeepsTheElementOrderInEveryShape) {
  const std::vector<std::pair<std::vector<std::string>, InputSpec>> cases = {
      {{"12", "1", "1"}, {"in0", 1, 3, 2, 2}},   // flattened
      {{"-1", "2", "3"}, {"in0", 2, 2, 3, 5}},   // width inferred, two images
      {{"7", "-1", "1"}, {"in0", 1, 1, 3, 7}},   // rows inferred
      {{"3", "5", "-1"}, {"in0", 1, 5, 1, 15}},  // channels inferred
      {{"1", "1", "1"}, {"in0", 1, 1, 1, 1}},
  };
  for (const auto& [tokens, shape] : cases) ExpectMatches({layer_cases::Layer("Reshape", tokens), {shape}, {}, 0});
}

TEST(ReshapeLayer, RefusesShapesThatDoNotHoldTheInput) {
  const std::vector<std::vector<std::string>> refused = {
      {"5", "1", "1"}, {"-1", "-1", "3"}, {"-1", "5", "1"}, {"0", "3", "4"}, {"1", "2"}};
  for (const auto& tokens : refused) {
    LayerCase test{layer_cases::Layer("Reshape", tokens), {{"in0", 1, 3, 2, 2}}};
    int code = testing::CheckLayer(test, Shapes(), VQNRUNNINGMODE_C).code;
    EXPECT_EQ(code, tokens.size() == 3 ? VQN_ERR_INVALID_PARAM : VQN_ERR_MODEL_PARAM) << tokens[0];
  }
}

LayerSpec Concat(int axis, int inputs) {
  LayerSpec layer{"Concat", "layer", {}, {"out0"}};
  layer.params["axis"] = axis;
  for (int i = 0; i < inputs; ++i) layer.inputs.push_back("in" + std::to_string(i));
  return layer;
}

TEST(ConcatLayer, JoinsEveryImageAlongEachAxis) {
  ExpectMatches({Concat(1, 3), {{"in0", 2, 1, 3, 5}, {"in1", 2, 4, 3, 5}, {"in2", 2, 2, 3, 5}}, {}, 0, true});
  ExpectMatches({Concat(2, 2), {{"in0", 2, 3, 2, 9}, {"in1", 2, 3, 5, 9}}, {}, 0, true});
  ExpectMatches({Concat(3, 2), {{"in0", 1, 2, 3, 13}, {"in1", 1, 2, 3, 6}}, {}, 0, true});
  ExpectMatches({Concat(1, 1), {{"in0", 1, 1, 1, 1}}, {}, 0, true});
}

TEST(ConcatLayer, RefusesInputsThatDoNotFitAndUnknownAxes) {
  struct Refusal {
    int axis;
    std::vector<InputSpec> inputs;
    int code;
  };
  const std::vector<Refusal> refused = {
      {1, {{"in0", 1, 2, 3, 5}, {"in1", 1, 2, 4, 5}}, VQN_ERR_INTERNAL},
      {2, {{"in0", 1, 2, 3, 5}, {"in1", 1, 3, 3, 5}}, VQN_ERR_INTERNAL},
      {1, {{"in0", 1, 2, 3, 5}, {"in1", 2, 2, 3, 5}}, VQN_ERR_INTERNAL},
      {4, {{"in0", 1, 2, 3, 5}, {"in1", 1, 2, 3, 5}}, VQN_ERR_INVALID_PARAM},
  };
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& r : refused) {
      LayerCase test{Concat(r.axis, 2), r.inputs, {}, 0, true};
      EXPECT_EQ(testing::CheckLayer(test, Shapes(), mode).code, r.code) << "axis " << r.axis << " mode " << mode;
    }
}

}  // namespace
}  // namespace vqn
