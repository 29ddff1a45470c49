#pragma once

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/testing/evaluator.h"

// Two small layers for the runtime's tests, with their references: an affine layer with weights that can run in
// place (y = a·x + b per channel; a parameter token gives the channel count) and a sum of two inputs.
namespace vqn::test_layers {

// Registers both in the plain running mode, once.
void Register();
void AddReferences(testing::Evaluator& evaluator);

testing::LayerSpec Affine(const std::string& name, const std::string& in, const std::string& out, int channels,
                          uint32_t seed);
testing::LayerSpec Sum(const std::string& name, const std::string& a, const std::string& b, const std::string& out);

}  // namespace vqn::test_layers
