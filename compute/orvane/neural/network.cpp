#include "compute/orvane/neural/network.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "compute/orvane/base/log.h"
#include "compute/orvane/kernels/vector_kernels.h"
#include "compute/orvane/neural/description.h"
#include "compute/orvane/neural/layers.h"

namespace orvane {
namespace {

constexpr char kTag[] = "orvane_nn";
constexpr long kMaxFileBytes = 64L << 20;

}  // namespace
}  // namespace orvane

struct nn_copy_entry {
  const float* source;
  float* destination;
  size_t bytes;
};

struct nn_network {
  int32_t layer_count = 0;
  int32_t quant_bits = 0;
  int32_t weight_mode = kWeightsFloat;
  bool input_is_caller = false;  // The first layer reads the caller's input directly.
  std::vector<nn_layer_desc> descs;
  std::vector<orvane::Handle<nn_layer, MISTRA_layer_close>> layers;
  std::vector<float*> outputs;                     // Where each layer writes.
  std::vector<float*> inputs;                      // Each layer's input; inputs[0] is also where the model input goes.
  std::vector<std::vector<nn_copy_entry>> copies;  // Done before each layer runs.
  std::vector<std::vector<float>> buffers;         // Owns every buffer that inputs and outputs point into.

  float* NewBuffer(int floats) { return buffers.emplace_back(floats, 0.0f).data(); }
};

namespace orvane {
namespace {

// The whole file, or nothing when it cannot be read or is larger than any model.
std::optional<std::vector<uint8_t>> ReadFile(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[1 << 14];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && static_cast<long>(bytes.size()) <= kMaxFileBytes) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool failed = std::ferror(file) != 0 || static_cast<long>(bytes.size()) > kMaxFileBytes;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

// The layer lines' wiring, in layer order: each layer with its own buffer lays its inputs out in it one after
// another; a producer writes straight into the first slot that takes it directly, and any other consumer gets a copy.
// A copy from a later layer therefore delivers that layer's previous output.
bool Wire(const nn_description& description, nn_network& net) {
  const int count = net.layer_count;
  for (int a = 0; a < count; ++a) {
    const nn_layer_line& line = description.layers[a];
    if (!line.alloc) {
      if (a > 0) return false;  // Its input would not exist.
      continue;
    }
    float* buffer = net.inputs[a] = net.NewBuffer(line.desc.input_size);
    int offset = 0;
    for (size_t t = 0; t < line.copied.size(); ++t) {
      const int source = line.sources[t];
      const int width = source == 0 ? description.layers[0].desc.input_size : description.layers[source - 1].desc.units;
      if (offset + width > line.desc.input_size) return false;
      float* slot = buffer + offset;
      float*& place = source == 0 ? net.inputs[0] : net.outputs[source - 1];
      if (place == nullptr) {
        if (line.copied[t]) return false;  // Nothing to copy from yet.
        place = slot;
      } else if (line.copied[t]) {
        net.copies[a].push_back({place, slot, static_cast<size_t>(width) * sizeof(float)});
      }
      offset += width;
    }
  }
  net.input_is_caller = net.inputs[0] == nullptr;
  // A layer that feeds nothing directly still needs somewhere to write and to keep its state. The last layer keeps
  // it here too, rather than in the caller's array, so that the caller may pass any array on each run.
  for (int a = 0; a < count; ++a) {
    if (net.outputs[a] == nullptr) net.outputs[a] = net.NewBuffer(net.descs[a].units);
  }
  return true;
}

// Reads the weights of one layer in the stored width, counting bytes so that a short file fails.
class WeightReader {
 public:
  WeightReader(std::span<const uint8_t> bytes, int weight_mode)
      : bytes_(bytes), width_(weight_mode == kWeights8Bit ? 1 : sizeof(float)) {}

  // `count` values, as signed bytes or floats.
  std::optional<std::vector<uint8_t>> Take(size_t count) {
    const size_t size = count * width_;
    if (size > bytes_.size() - at_) return std::nullopt;
    std::vector<uint8_t> values(bytes_.begin() + at_, bytes_.begin() + at_ + size);
    at_ += size;
    return values;
  }
  size_t width() const { return width_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t width_;
  size_t at_ = 0;
};

// Stored input-major 8-bit blocks (input j, column c at j × columns + c) into unit-major rows.
std::vector<uint8_t> Transpose(const std::vector<uint8_t>& stored, int inputs, int columns) {
  std::vector<uint8_t> rows(stored.size());
  for (int j = 0; j < inputs; ++j) {
    for (int c = 0; c < columns; ++c)
      rows[static_cast<size_t>(c) * inputs + j] = stored[static_cast<size_t>(j) * columns + c];
  }
  return rows;
}

nn_layer_params ParamsOf(const nn_layer_desc& desc, const nn_network& net) {
  nn_layer_params params;
  params.input_size = desc.input_size;
  params.units = desc.units;
  params.activation = desc.activation;
  params.quant_bits = net.quant_bits;
  params.weight_mode = net.weight_mode;
  return params;
}

// The builders of each kind: read the block, bring it into layer order and open the layer.
nn_layer* MISTRA_add_dense_layer(nn_network* net, const nn_layer_desc* desc, WeightReader* file) {
  const size_t n = desc->input_size, u = desc->units;
  auto weights = file->Take(n * u);
  auto bias = file->Take(u);
  if (!weights || !bias) return nullptr;
  if (net->weight_mode == kWeights8Bit) *weights = Transpose(*weights, n, u);
  nn_layer_params params = ParamsOf(*desc, *net);
  params.weights = weights->data();
  params.bias = bias->data();
  return MISTRA_layer_open(kLayerDense, &params);
}

nn_layer* MISTRA_add_gru_layer(nn_network* net, const nn_layer_desc* desc, WeightReader* file) {
  const size_t n = desc->input_size, u = desc->units;
  auto weights = file->Take(3 * u * n);
  auto recurrent = file->Take(3 * u * u);
  auto bias = file->Take(3 * u);
  if (!weights || !recurrent || !bias) return nullptr;
  if (net->weight_mode == kWeights8Bit) {
    *weights = Transpose(*weights, n, 3 * u);
    *recurrent = Transpose(*recurrent, u, 3 * u);
  }
  nn_layer_params params = ParamsOf(*desc, *net);
  params.weights = weights->data();
  params.recurrent_weights = recurrent->data();
  params.bias = bias->data();
  return MISTRA_layer_open(kLayerGru, &params);
}

nn_layer* MISTRA_add_lstm_layer(nn_network* net, const nn_layer_desc* desc, WeightReader* file) {
  const size_t n = desc->input_size, u = desc->units;
  auto weights = file->Take(4 * u * n);
  auto recurrent = file->Take(4 * u * u);
  auto bias = file->Take(4 * u);
  auto bias2 = file->Take(4 * u);
  if (!weights || !recurrent || !bias || !bias2) return nullptr;
  // The two bias vectors are one: 8-bit ones add up as bytes, wrapping, as the models were made that way.
  for (size_t i = 0; i < 4 * u; ++i) {
    if (net->weight_mode == kWeights8Bit) {
      (*bias)[i] = static_cast<uint8_t>((*bias)[i] + (*bias2)[i]);
    } else {
      float a, b;
      std::memcpy(&a, &(*bias)[i * sizeof a], sizeof a);
      std::memcpy(&b, &(*bias2)[i * sizeof b], sizeof b);
      a += b;
      std::memcpy(&(*bias)[i * sizeof a], &a, sizeof a);
    }
  }
  nn_layer_params params = ParamsOf(*desc, *net);
  params.weights = weights->data();
  params.recurrent_weights = recurrent->data();
  params.bias = bias->data();
  return MISTRA_layer_open(kLayerLstm, &params);
}

nn_layer* MISTRA_add_layer(nn_network* net, const nn_layer_desc* desc, WeightReader* file) {
  if (file == nullptr) return nullptr;
  switch (desc->kind) {
    case kLayerDense:
      return MISTRA_add_dense_layer(net, desc, file);
    case kLayerLstm:
      return MISTRA_add_lstm_layer(net, desc, file);
    case kLayerGru:
      return MISTRA_add_gru_layer(net, desc, file);
    default:
      return nullptr;
  }
}

}  // namespace
}  // namespace orvane

nn_network* MISTRA_orvane_nn_open(const char* path) {
  MISTRA_orvane_asm_init();
  if (path == nullptr) return nullptr;
  const auto file = orvane::ReadFile(path);
  if (!file) return nullptr;

  nn_description description;
  size_t header_end = 0;
  if (!MISTRA_read_vnne_desc(*file, &header_end, &description)) {
    ORVANE_LOG(orvane::kTag, "error: Incorrect model file");
    return nullptr;
  }
  if (!MISTRA_load_model_params(*file, &description)) return nullptr;

  auto net = std::make_unique<nn_network>();
  const int count = net->layer_count = description.layer_count;
  net->quant_bits = description.quant_bits;
  net->weight_mode = description.weight_mode;
  for (const nn_layer_line& line : description.layers) net->descs.push_back(line.desc);
  net->outputs.assign(count, nullptr);
  net->inputs.assign(count, nullptr);
  net->copies.resize(count);
  net->buffers.reserve(2 * count);
  if (!orvane::Wire(description, *net)) return nullptr;

  orvane::WeightReader weights(std::span<const uint8_t>(*file).subspan(description.weights_offset), net->weight_mode);
  for (const nn_layer_desc& desc : net->descs) {
    nn_layer* layer = orvane::MISTRA_add_layer(net.get(), &desc, &weights);
    if (layer == nullptr) return nullptr;
    net->layers.emplace_back(layer);
  }
  return net.release();
}

void MISTRA_orvane_nn_run(nn_network* net, const float* input, float* output) {
  if (net == nullptr || input == nullptr || output == nullptr) return;
  const int last = net->layer_count - 1;
  const float* first_input = net->inputs[0];
  if (net->input_is_caller) {
    first_input = input;
  } else {
    std::copy_n(input, net->descs[0].input_size, net->inputs[0]);
  }
  for (int a = 0; a <= last; ++a) {
    for (const nn_copy_entry& copy : net->copies[a]) std::memcpy(copy.destination, copy.source, copy.bytes);
    net->layers[a]->Run(a == 0 ? first_input : net->inputs[a], net->outputs[a]);
  }
  std::copy_n(net->outputs[last], net->descs[last].units, output);
}

void MISTRA_orvane_nn_close(nn_network* net) { delete net; }

int orvane::NetworkInputSize(const nn_network* net) { return net == nullptr ? 0 : net->descs.front().input_size; }

int orvane::NetworkOutputSize(const nn_network* net) { return net == nullptr ? 0 : net->descs.back().units; }
