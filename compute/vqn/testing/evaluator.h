#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compute/vqn/testing/model_writer.h"

// A naive double-precision evaluator of test models, sharing no code with the library. Each layer type has a
// reference function; the evaluator knows Input, Fetch and Split, and tests (and the layer families) add theirs.
namespace vqn::testing {

// Dense n, c, h, w.
struct Blob {
  int n = 0, c = 0, h = 0, w = 0;
  std::vector<double> values;

  double& at(int i, int k, int y, int x) { return values[((static_cast<size_t>(i) * c + k) * h + y) * w + x]; }
  double at(int i, int k, int y, int x) const { return values[((static_cast<size_t>(i) * c + k) * h + y) * w + x]; }
  static Blob Shaped(int n, int c, int h, int w) { return {n, c, h, w, std::vector<double>(size_t(n) * c * h * w)}; }
};

using Reference = std::function<std::vector<Blob>(const LayerSpec& layer, const std::vector<Blob>& inputs)>;

class Evaluator {
 public:
  Evaluator();
  void Register(const std::string& type, Reference reference);
  // Runs the layers in the model's order; a layer's inputs must have been computed before it.
  std::map<std::string, Blob> Run(const ModelSpec& spec, const std::map<std::string, Blob>& inputs) const;

 private:
  std::map<std::string, Reference> references_;
};

// Converts to and from the float arrays a caller hands an engine.
std::vector<float> ToFloats(const Blob& blob);
Blob FromFloats(const std::vector<float>& values, int n, int c, int h, int w);

}  // namespace vqn::testing
