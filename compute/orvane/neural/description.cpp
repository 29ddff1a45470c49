/*
 * Reads the text part of a model file into a layer list and finds where the weights begin.
 * MISTRA_load_model_params drives it with one byte offset that NextLine moves forward: first
 * through the header, then through the layer lines, up to the line that announces the weights.
 * Line syntax is checked while parsing, and sizes and source numbers afterwards against the
 * format's limits. When it returns false, the description may be partly filled.
 */
#include "compute/orvane/neural/description.h"

#include <charconv>
#include <string>

#include "compute/orvane/neural/layers.h"

namespace orvane {
namespace {

// The next line of the text part, without its newline; false at the end of the file or for a line too long for the
// format.
bool NextLine(std::span<const uint8_t> file, size_t* at, std::string_view* line) {
  if (*at >= file.size()) return false;
  const auto* begin = reinterpret_cast<const char*>(file.data()) + *at;
  const std::string_view rest(begin, file.size() - *at);
  const size_t end = rest.find('\n');
  *line = rest.substr(0, end);
  // Accepts files with CR LF line ends; the carriage return does not count toward the length
  // limit.
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  if (line->size() > kMaxTextLine) return false;
  *at += end == std::string_view::npos ? rest.size() : end + 1;
  return true;
}

bool ReadInt(std::string_view text, int* value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // The whole text must be one integer in range: "12x", an empty text and an overflowing number
  // fail. For "12x" `value` has changed all the same.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc{} && end == text.data() + text.size();
}

// The integer after the first colon.
bool HeaderValue(std::string_view line, int* value) {
  const size_t colon = line.find(':');
  return colon != std::string_view::npos && ReadInt(line.substr(colon + 1), value);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
    // Dropping empty parts makes a run of separators count as one. The parts are views, so the
    // text must outlive them.
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Only the start of the token counts. An unknown kind is no error here; the layer is kept as
// kLayerNone.
int KindOf(std::string_view token) {
  if (token.starts_with("lstm")) return kLayerLstm;
  if (token.starts_with("dense")) return kLayerDense;
  if (token.starts_with("gru")) return kLayerGru;
  return kLayerNone;
}

int ActivationOf(std::string_view token) {
  constexpr std::string_view kNames[] = {"actn_none", "actn_purelin", "actn_sigmoid", "actn_tanh", "actn_relu"};
  // The position in the list is the code, so the order of the names must not change. Unlike the
  // kind, the whole token must match.
  for (int code = 0; code < 5; ++code) {
    if (token == kNames[code]) return code;
  }
  return kActNone;
}

}  // namespace
}  // namespace orvane

bool MISTRA_read_vnne_desc(std::span<const uint8_t> file, size_t* at, nn_description* description) {
  std::string_view line;
  if (!orvane::NextLine(file, at, &line) || !line.starts_with("vnne")) return false;
  // Without a quant_bits line the weights count as floats. With one, 1 to 8 bits select the 8-bit
  // mode and 9 to 15 the 16-bit mode.
  description->quant_bits = 0;
  description->weight_mode = kWeightsFloat;
  while (orvane::NextLine(file, at, &line)) {
    int value = 0;
    if (line.starts_with("quant_bits")) {
      if (!orvane::HeaderValue(line, &value) || value < 1 || value > 15) return false;
      description->quant_bits = value;
      description->weight_mode = value <= 8 ? kWeights8Bit : kWeights16Bit;
    } else if (line.starts_with("num_layers")) {
      if (!orvane::HeaderValue(line, &value)) return false;
      description->layer_count = value;
    } else {
      // That line is already consumed, so a layer description placed there would be lost.
      return true;  // The line that ends the header says nothing more.
    }
  }
  return false;
}

LayerLine MISTRA_parae_layer(std::string_view text, nn_layer_line* layer) {
  // Works on a copy in which tabs become spaces, so one separator splits the fields. The views
  // below point into it and do not leave the function.
  std::string line(text);
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  const std::vector<std::string_view> fields = orvane::Split(line, ' ');
  // Blank lines and short remarks fall out here, before `layer` is touched.
  if (fields.size() < 7) return LayerLine::kSkipped;

  *layer = {};
  layer->desc.kind = orvane::KindOf(fields[0]);
  layer->desc.activation = orvane::ActivationOf(fields[2]);
  if (!orvane::ReadInt(fields[3], &layer->desc.input_size) || !orvane::ReadInt(fields[4], &layer->desc.units)) {
    return LayerLine::kMalformed;
  }
  layer->alloc = fields[5].starts_with("alloc");
  const auto names = orvane::Split(fields[1], '|');
  const auto flags = orvane::Split(fields[6], '|');
  // There may be fewer flags than names, so `copied` can be shorter than `sources`.
  if (names.size() > orvane::kMaxLayerInputs || flags.size() > orvane::kMaxLayerInputs || flags.size() > names.size()) {
    return LayerLine::kMalformed;
  }
  for (const std::string_view name : names) {
    // The number after the last underscore names the source, so "gru_1|dense_out_2" gives the
    // sources 1 and 2.
    const size_t underscore = name.rfind('_');
    int source = 0;
    if (underscore == std::string_view::npos || !orvane::ReadInt(name.substr(underscore + 1), &source) || source < 0) {
      return LayerLine::kMalformed;
    }
    layer->sources.push_back(source);
  }
  for (const std::string_view flag : flags) layer->copied.push_back(flag.starts_with("copy"));
  return LayerLine::kLayer;
}

bool MISTRA_load_model_params(std::span<const uint8_t> file, nn_description* description) {
  // The description must come in without layers, because the checks below compare the size of its
  // list with the announced count.
  size_t at = 0;
  if (!MISTRA_read_vnne_desc(file, &at, description)) return false;
  if (description->layer_count < 1 || description->layer_count > orvane::kMaxLayers) return false;
  std::string_view line;
  while (orvane::NextLine(file, &at, &line)) {
    if (line.starts_with("vnne weights")) {
      // NextLine has already stepped past the newline, so the offset is that of the first byte
      // after this line.
      description->weights_offset = at;
      return static_cast<int>(description->layers.size()) == description->layer_count;
    }
    nn_layer_line layer;
    switch (MISTRA_parae_layer(line, &layer)) {
      case LayerLine::kSkipped:
        // Goes on with the next line of the file, while the `break` below only leaves the switch.
        continue;
      case LayerLine::kMalformed:
        return false;
      case LayerLine::kLayer:
        break;
    }
    const auto& d = layer.desc;
    if (d.input_size < 1 || d.input_size > orvane::kMaxLayerWidth || d.units < 1 || d.units > orvane::kMaxLayerWidth) {
      return false;
    }
    for (const int source : layer.sources) {
      // Negative numbers were refused while parsing, so 0 to layer_count remain: with three
      // layers, 0 to 3.
      if (source > description->layer_count) return false;
    }
    // Refuses a surplus layer before it is stored; too few are noticed at the weights line.
    if (static_cast<int>(description->layers.size()) == description->layer_count) return false;
    description->layers.push_back(std::move(layer));
  }
  // The text ended, or a line was too long, before the weights line appeared.
  return false;
}
