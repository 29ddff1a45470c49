/*
 * Turns layer descriptions into model files, a text header followed directly by raw weights, and
 * evaluates the same descriptions in double precision, so that a test can set a network's output
 * against plain arithmetic. Both paths start from weights in layer order, and only the byte writer
 * rearranges them for storage. The reference side carries its state from step to step, so its
 * inputs must come in sequence order, and a new sequence needs a new object.
 */
#include "compute/orvane/neural/tests/model_writer.h"

#include <cmath>
#include <cstring>
#include <random>

#include "tests/support/home.h"

namespace orvane::test {
namespace {

// Rows per unit: a GRU of 3 units has 9 rows, an LSTM 12. Any other kind counts as one block, as
// dense does.
int Gates(const std::string& kind) { return kind == "gru" ? 3 : kind == "lstm" ? 4 : 1; }

void PutFloat(std::vector<uint8_t>& out, float value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

// Layer-order rows (gates × units rows of n) stored input-major, as 8-bit dense and GRU blocks are.
std::vector<float> InputMajor(const std::vector<float>& rows, int columns, int n) {
  // A transpose: with 2 rows of 3 inputs, {1,2,3,4,5,6} becomes {1,4,2,5,3,6}, so the weights of
  // one input lie together.
  std::vector<float> stored(rows.size());
  for (int c = 0; c < columns; ++c) {
    for (int j = 0; j < n; ++j) stored[static_cast<size_t>(j) * columns + c] = rows[static_cast<size_t>(c) * n + j];
  }
  return stored;
}

double Sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

}  // namespace

LayerSpec RandomLayer(const std::string& kind, int input_size, int units, bool eight_bit, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> small(-0.6f, 0.6f);
  std::uniform_int_distribution<int> byte(-128, 127);
  const auto fill = [&](size_t count) {
    // Every call draws from the same generator, so the order of the fills below decides which
    // values a seed gives.
    std::vector<float> values(count);
    for (float& v : values) v = eight_bit ? static_cast<float>(byte(random)) : small(random);
    return values;
  };
  LayerSpec layer{.kind = kind, .input_size = input_size, .units = units};
  const size_t rows = static_cast<size_t>(Gates(kind)) * units;
  layer.weights = fill(rows * input_size);
  layer.bias = fill(rows);
  if (kind != "dense") layer.recurrent = fill(rows * units);
  if (kind == "lstm") {
    layer.bias2 = fill(rows);
    // 8-bit bias pairs add up as bytes; keep their sums in range.
    if (eight_bit) {
      for (size_t i = 0; i < rows; ++i)
        layer.bias2[i] = std::round(layer.bias2[i] / 2), layer.bias[i] = std::round(layer.bias[i] / 2);
    }
  }
  return layer;
}

std::string ModelText(const ModelSpec& model) {
  std::string text = "vnne model for tests\n";
  // The line is left out for float models, which is what lets a test insert its own.
  if (model.quant_bits != 0) text += "quant_bits: " + std::to_string(model.quant_bits) + "\n";
  // The extra header text goes in as it is, so it must bring its own line ends.
  text += "num_layers: " + std::to_string(model.layers.size()) + "\n" + model.extra_header;
  text += "# layers\n";
  for (const LayerSpec& layer : model.layers) {
    // A default GRU of 4 inputs and 3 units gives "gru", a tab, then "input_0 actn_tanh 4 3 alloc
    // direct".
    text += layer.kind + "\t" + layer.sources + " " + layer.activation + " " + std::to_string(layer.input_size) + " " +
            std::to_string(layer.units) + " " + (layer.alloc ? "alloc" : "noalloc") + " " + layer.delivery + "\n";
  }
  return text + "vnne weights\n";
}

// No padding or separator follows the header, so the length of ModelText for the same model is the
// offset of the first weight. Tests rely on this to change the header and keep the weights.
std::vector<uint8_t> ModelBytes(const ModelSpec& model) {
  const std::string text = ModelText(model);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  const bool eight_bit = model.quant_bits != 0;
  const auto put = [&](const std::vector<float>& values) {
    for (const float v : values) {
      if (eight_bit) {
        // Going through int8_t keeps negative values defined: -128 is stored as 0x80. Values must
        // already fit in that range.
        bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
      } else {
        PutFloat(bytes, v);
      }
    }
  };
  for (const LayerSpec& layer : model.layers) {
    const int columns = Gates(layer.kind) * layer.units;
    const bool input_major = eight_bit && layer.kind != "lstm";
    put(input_major ? InputMajor(layer.weights, columns, layer.input_size) : layer.weights);
    if (layer.kind != "dense") put(input_major ? InputMajor(layer.recurrent, columns, layer.units) : layer.recurrent);
    put(layer.bias);
    if (layer.kind == "lstm") put(layer.bias2);
  }
  return bytes;
}

std::filesystem::path WriteModel(const ModelSpec& model, const std::string& name) {
  const std::vector<uint8_t> bytes = ModelBytes(model);
  const auto path = test_support::Home() / name;
  // Building the string from a range keeps the zero bytes that weights contain.
  test_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

// With 7 bits the scale is 1/128, so a stored 64 counts as 0.5; with 0 bits it is 1 and floats
// pass unchanged. The state starts at zero.
ReferenceLayer::ReferenceLayer(const LayerSpec& layer, int quant_bits)
    : layer_(layer), scale_(std::ldexp(1.0, -quant_bits)), h_(layer.units), c_(layer.units) {}

double ReferenceLayer::Value(const std::vector<float>& values, size_t i) const { return values[i] * scale_; }

double ReferenceLayer::Row(const std::vector<float>& w, size_t row, int n, const std::vector<double>& x) const {
  double sum = 0;
  for (int j = 0; j < n; ++j) sum += Value(w, row * n + j) * x[j];
  return sum;
}

std::vector<double> ReferenceLayer::Step(const std::vector<double>& x) {
  const int n = layer_.input_size, u = layer_.units;
  const auto act = [&](double v) {
    if (layer_.activation == "actn_sigmoid") return Sigmoid(v);
    if (layer_.activation == "actn_tanh") return std::tanh(v);
    if (layer_.activation == "actn_relu") return std::max(v, 0.0);
    // Other names, such as actn_purelin and actn_none, leave the value as it is.
    return v;
  };
  const auto bias = [&](size_t i) {
    if (layer_.kind != "lstm") return Value(layer_.bias, i);
    // An 8-bit LSTM adds its two biases as stored integers and scales the sum afterwards.
    return (scale_ == 1 ? layer_.bias[i] + layer_.bias2[i] : static_cast<int8_t>(layer_.bias[i] + layer_.bias2[i])) *
           scale_;
  };
  std::vector<double> out(u);
  if (layer_.kind == "dense") {
    for (int i = 0; i < u; ++i) out[i] = act(bias(i) + Row(layer_.weights, i, n, x));
    return out;
  }
  // Rows run on through the gate blocks: with 3 units, block 2, unit 1 is row 7. The state is a
  // parameter because the GRU's last block reads a reset copy of it.
  const auto gate = [&](int block, int i, const std::vector<double>& h) {
    return bias(block * u + i) + Row(layer_.weights, block * u + i, n, x) + Row(layer_.recurrent, block * u + i, u, h);
  };
  if (layer_.kind == "gru") {
    std::vector<double> z(u), r(u), hr(u);
    for (int i = 0; i < u; ++i) z[i] = Sigmoid(gate(0, i, h_)), r[i] = Sigmoid(gate(1, i, h_));
    // Finished for all units before the next loop, since each recurrent row reads the whole
    // vector.
    for (int i = 0; i < u; ++i) hr[i] = h_[i] * r[i];
    // The update gate weighs the old state: z = 1 keeps it, z = 0 replaces it.
    for (int i = 0; i < u; ++i) out[i] = act(gate(2, i, hr)) * (1 - z[i]) + h_[i] * z[i];
  } else {
    for (int i = 0; i < u; ++i) {
      const double in = Sigmoid(gate(0, i, h_)), forget = Sigmoid(gate(1, i, h_));
      const double g = std::tanh(gate(2, i, h_)), o = Sigmoid(gate(3, i, h_));
      // Can be updated in place, because a unit reads only its own cell. The outputs go to a
      // separate vector, as later units still need the previous h_.
      c_[i] = in * g + forget * c_[i];
      out[i] = o * std::tanh(c_[i]);
    }
  }
  h_ = out;
  return out;
}

}  // namespace orvane::test
