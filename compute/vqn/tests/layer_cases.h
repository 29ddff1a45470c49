#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/vqn/testing/layer_check.h"

// What the layer families' tests share: a layer of one input "in0" and one output "out0", shapes that leave row tails
// in every vector width (with one and two images, and one a single value wide), and a check in every mode.
namespace vqn::layer_cases {

inline testing::LayerSpec Layer(const std::string& type, std::vector<std::string> tokens,
                                std::vector<float> weights = {}) {
  testing::LayerSpec layer{type, "layer", {"in0"}, {"out0"}, std::move(tokens)};
  layer.weights = std::move(weights);
  return layer;
}

inline const std::vector<testing::InputSpec> kShapes = {
    {"in0", 1, 1, 1, 1}, {"in0", 2, 3, 4, 13}, {"in0", 1, 5, 3, 21}, {"in0", 2, 2, 2, 32}, {"in0", 2, 3, 19, 1}};

// Every shape in every float mode of this processor.
inline void ExpectAllModes(const testing::LayerSpec& layer, const testing::Evaluator& evaluator,
                           double tolerance = 1e-5, bool from_json = false,
                           const std::vector<testing::InputSpec>& shapes = kShapes) {
  for (auto mode : testing::FloatModesOfThisProcessor())
    for (const auto& shape : shapes) {
      testing::LayerCase test{layer, {shape}, {}, tolerance, from_json};
      auto result = testing::CheckLayer(test, evaluator, mode);
      EXPECT_EQ(result.code, 0) << layer.type << " mode " << mode << ": " << result.message;
      EXPECT_TRUE(result.message.empty()) << layer.type << " mode " << mode << " shape " << shape.n << "x" << shape.c
                                          << "x" << shape.h << "x" << shape.w << ": " << result.message;
    }
}

}  // namespace vqn::layer_cases
