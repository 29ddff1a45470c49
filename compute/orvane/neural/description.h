#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The text part of a network file: a "vnne" tag line, the "quant_bits" and "num_layers" header lines, one line that
// ends the header, one line per layer and the "vnne weights" marker, after which the raw weights begin.

struct nn_layer_desc {
  int32_t kind = 0;  // nn_layer_kind
  int32_t input_size = 0;
  int32_t units = 0;
  int32_t activation = 0;  // nn_activation
};

// One layer line: its sources (0 the model input, k the output of the k-th layer) and whether each input is copied
// into place before the layer runs rather than written there by its producer.
struct nn_layer_line {
  nn_layer_desc desc;
  std::vector<int> sources;
  std::vector<bool> copied;  // One per input; there may be more sources than inputs.
  bool alloc = false;        // The layer gets an input buffer of its own.
};

struct nn_description {
  int32_t layer_count = 0;
  int32_t quant_bits = 0;
  int32_t weight_mode = 0;  // nn_weight_mode
  std::vector<nn_layer_line> layers;
  size_t weights_offset = 0;  // Of the first weight byte in the file.
};

namespace orvane {
inline constexpr int kMaxLayers = 64;
inline constexpr int kMaxLayerWidth = 4096;
inline constexpr int kMaxLayerInputs = 8;
inline constexpr size_t kMaxTextLine = 255;
}  // namespace orvane

enum class LayerLine { kLayer, kSkipped, kMalformed };

// Reads the tag and header lines into `description`; false for a missing tag or a bad quant_bits. `at` ends after
// the line that closes the header.
bool MISTRA_read_vnne_desc(std::span<const uint8_t> file, size_t* at, nn_description* description);
// A line of fewer than seven fields is skipped; one whose fields cannot be read is malformed.
LayerLine MISTRA_parae_layer(std::string_view line, nn_layer_line* layer);
// The header, then the layer lines up to the marker. False for anything that no valid file holds: a line that is too
// long, no marker, a layer count of 0 or more than kMaxLayers, other than that many layer lines, a layer wider than
// kMaxLayerWidth, a source past the last layer.
bool MISTRA_load_model_params(std::span<const uint8_t> file, nn_description* description);
