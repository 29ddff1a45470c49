#include "compute/vqn/testing/evaluator.h"

#include <cstdlib>
#include <stdexcept>

namespace vqn::testing {

Evaluator::Evaluator() {
  Register("Input", [](const LayerSpec&, const std::vector<Blob>& in) { return std::vector<Blob>{in.at(0)}; });
  Register("Split", [](const LayerSpec& layer, const std::vector<Blob>& in) {
    return std::vector<Blob>(layer.outputs.size(), in.at(0));
  });
  Register("Fetch", [](const LayerSpec& layer, const std::vector<Blob>& in) {
    const Blob& x = in.at(0);
    int start = std::atoi(layer.tokens.at(0).c_str());
    int count = std::atoi(layer.tokens.at(1).c_str());
    if (count == -1) count = x.c - start;
    Blob y = Blob::Shaped(x.n, count, x.h, x.w);
    for (int i = 0; i < x.n; ++i)
      for (int k = 0; k < count; ++k)
        for (int r = 0; r < x.h; ++r)
          for (int q = 0; q < x.w; ++q) y.at(i, k, r, q) = x.at(i, start + k, r, q);
    return std::vector<Blob>{y};
  });
}

void Evaluator::Register(const std::string& type, Reference reference) { references_[type] = std::move(reference); }

std::map<std::string, Blob> Evaluator::Run(const ModelSpec& spec, const std::map<std::string, Blob>& inputs) const {
  std::map<std::string, Blob> blobs = inputs;
  for (const auto& layer : spec.layers) {
    auto reference = references_.find(layer.type);
    if (reference == references_.end()) throw std::runtime_error("no reference for " + layer.type);
    std::vector<Blob> in;
    for (const auto& name : layer.inputs) in.push_back(blobs.at(name));
    auto out = reference->second(layer, in);
    for (size_t i = 0; i < layer.outputs.size(); ++i) blobs[layer.outputs[i]] = out.at(i);
  }
  return blobs;
}

std::vector<float> ToFloats(const Blob& blob) { return std::vector<float>(blob.values.begin(), blob.values.end()); }

Blob FromFloats(const std::vector<float>& values, int n, int c, int h, int w) {
  Blob blob = Blob::Shaped(n, c, h, w);
  for (size_t i = 0; i < values.size() && i < blob.values.size(); ++i) blob.values[i] = values[i];
  return blob;
}

}  // namespace vqn::testing
