#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writes network files for tests, and runs their layers in double precision as the yardstick.
namespace orvane::test {

struct LayerSpec {
  std::string kind;  // "dense", "gru" or "lstm".
  std::string sources = "input_0";
  std::string activation = "actn_tanh";
  int input_size = 0;
  int units = 0;
  bool alloc = true;
  std::string delivery = "direct";
  // In layer order: gate blocks, then one row per unit. In an 8-bit model, the stored integers.
  std::vector<float> weights, recurrent, bias, bias2;
};

struct ModelSpec {
  int quant_bits = 0;  // 0 writes float weights and no quant_bits line.
  std::vector<LayerSpec> layers;
  std::string extra_header;  // Lines put before the one that ends the header.
};

// A layer of the given shape with seeded weights: small floats, or integers over the whole 8-bit range.
LayerSpec RandomLayer(const std::string& kind, int input_size, int units, bool eight_bit, unsigned seed);

std::string ModelText(const ModelSpec& model);
std::vector<uint8_t> ModelBytes(const ModelSpec& model);
std::filesystem::path WriteModel(const ModelSpec& model, const std::string& name);

// One layer's steps in double precision, keeping its state.
class ReferenceLayer {
 public:
  ReferenceLayer(const LayerSpec& layer, int quant_bits);
  std::vector<double> Step(const std::vector<double>& x);

 private:
  double Value(const std::vector<float>& values, size_t i) const;
  double Row(const std::vector<float>& w, size_t row, int n, const std::vector<double>& x) const;

  LayerSpec layer_;
  double scale_;
  std::vector<double> h_, c_;
};

}  // namespace orvane::test
