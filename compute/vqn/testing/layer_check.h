#pragma once

#include <string>
#include <vector>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/testing/evaluator.h"

// Runs one layer by itself as the runtime would (created from the table for a running mode, loaded from its
// parameters and weights, run on tensors whose row padding holds NaN) and compares its outputs with the evaluator's.
// The layer families keep a table of cases and check each in every mode the processor has.
namespace vqn::testing {

struct LayerCase {
  LayerSpec layer;                // its inputs are named "in0", "in1", ...; tokens hold only its own parameters
  std::vector<InputSpec> inputs;  // one shape per input
  std::vector<uint32_t> seeds;    // of each input's values; 1, 2, ... when empty
  double tolerance = 1e-5;        // absolute, after scaling by the largest expected magnitude when above 1
  bool from_json = false;         // load the layer's parameters from `layer.params` instead of its tokens
};

struct LayerCheckResult {
  int code = 0;            // of the load or the run
  double worst_error = 0;  // relative to the tolerance's scale
  std::string message;     // what differs first, empty when all agree
};

// `mode` is a concrete running mode; the layer class is the one its creator map offers for the type.
LayerCheckResult CheckLayer(const LayerCase& test, const Evaluator& evaluator, VqnRunningMode_ mode);

// The running modes whose instruction sets this processor has, of those that register float layer classes.
std::vector<VqnRunningMode_> FloatModesOfThisProcessor();

}  // namespace vqn::testing
