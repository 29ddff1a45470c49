/*
 * Loads quantisation data into layers, then bridges float and quantised data with extra layers.
 * ReadTable yields a JSON document that is matched to layers by position in the ParseTable
 * overloads and by layer name in ParseU8StaticQatTable. AddQuantNode and AddQuantNode4U8 rename
 * blobs so that a new layer sits between producer and reader, while the net's own input and output
 * names stay valid. Both must follow table loading, since the layers they insert have no entry.
 */
#include <json/reader.h>

#include <algorithm>
#include <sstream>

#include "compute/vqn/base/log.h"
#include "compute/vqn/base/tea.h"
#include "compute/vqn/net/net_parse.h"

// Quantisation tables and the quantise and dequantise layers inserted where data passes between float and quantised
// layers and at the net's edges.
namespace vqn {
namespace {

constexpr const char* kTag = "VqnNetParse";

bool RefusedByInt8(const std::string& type) {
  static const char* const kRefused[] = {"ConvTorchBnScaleRelu", "ConvTorchBnScaleReluX", "ConvTorchBnScale",
                                         "ConvolutionReLU", "TorchBnFixedParam"};
  for (const char* refused : kRefused)
    if (type == refused) return true;
  return false;
}

// Entries matched by position; "Split" entries are skipped. `load` calls the layer's table loader.
template <typename Load>
int LoadByPosition(const std::string& path, const Json::Value& table, VqnLayerList& layers, Load load) {
  // With no layers even a null table passes; otherwise it yields an empty type, which fails
  // against any named type below.
  if (layers.empty()) return VQN_OK;
  const Json::Value& entries = table.isObject() ? table["quant_table"] : Json::Value::nullSingleton();
  if (!entries.isNull() && !entries.isArray()) return VQN_ERR_QUANT_TABLE;
  Json::ArrayIndex j = 0;
  for (size_t i = 0; i < layers.size(); ++i) {
    // Reads j afresh on each call, so the skip loop sees the next entry each time. For entries
    // Split, Conv and a list holding just Conv, j moves from 0 to 1 and the types agree. An index
    // past the end gives null and so an empty type.
    auto entry_type = [&] {
      const Json::Value& entry = entries.isArray() ? entries[j] : Json::Value::nullSingleton();
      return entry.isObject() && entry["layer_type"].isString() ? entry["layer_type"].asString() : std::string();
    };
    while (entries.isArray() && j < entries.size() && entry_type() == "Split") ++j;
    std::string type = entry_type();
    auto& layer = layers[i];
    // Position is the sole link between entry and layer, so a differing type puts the later pairs
    // in doubt too. Entries left over after the last layer are not checked.
    if (type != layer->layer_type) {
      VQN_LOGE(kTag, "quant_table[%d].layer_type[%s] is not equal layer[%d].layer_type[%s]", static_cast<int>(j),
               type.c_str(), static_cast<int>(i), layer->layer_type.c_str());
      return VQN_ERR_INVALID_PARAM;
    }
    if (RefusedByInt8(type)) {
      VQN_LOGE(kTag, "int8 framework not support layer_type[%s]", type.c_str());
      return VQN_ERR_INVALID_PARAM;
    }
    int ret = load(*layer, entries[j]);
    ++j;
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "load quantize table:%s for layer:%s failed", path.c_str(), layer->layer_name.c_str());
      return ret;
    }
  }
  return VQN_OK;
}

// Returns null when the registry has no such type. The layer is marked quantised, which the
// searches in AddQuantNode must allow for, as a Dequant layer's output is float.
VqnLayerPtr Inserted(const char* type, std::string name, std::vector<std::string> inputs,
                     std::vector<std::string> outputs, bool dynamic) {
  VqnLayerCreator create = VqnLayerRegistry::ShareRegistry().GetInsertedLayerCreator(type);
  if (!create) return nullptr;
  auto layer = create();
  layer->is_quantized = true;
  layer->dynamic_quantize = dynamic;
  layer->layer_type = type;
  layer->layer_name = std::move(name);
  layer->input_blob_names = std::move(inputs);
  layer->output_blob_names = std::move(outputs);
  return layer;
}

void RenameFirst(std::vector<std::string>& names, const std::string& from, const std::string& to) {
  auto found = std::find(names.begin(), names.end(), from);
  if (found != names.end()) *found = to;
}

}  // namespace

int VqnNetParse::ReadTable(const std::string& path, Json::Value& table) {
  table = Json::Value();
  // No path is not an error here: the caller gets a null table and decides.
  if (path.empty()) return VQN_OK;
  std::stringstream stream;
  if (!decryptFileByExeNameToStream(path.c_str(), stream)) {
    VQN_LOGI(kTag, "decrypt file(%s) failed", path.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  std::string errors;
  if (!Json::parseFromStream(Json::CharReaderBuilder(), stream, &table, &errors) || !table.isObject()) {
    VQN_LOGE(kTag, "parse json_file:%s failed", path.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  return VQN_OK;
}

int VqnNetParse::ParseTable(const std::string& path, bool quantized_bin, bool dynamic, bool reduce,
                            const std::string& method, VqnLayerList& layers) {
  Json::Value table;
  int ret = ReadTable(path, table);
  if (ret != VQN_OK) return ret;
  return LoadByPosition(path, table, layers, [&](VqnLayer& layer, const Json::Value& entry) {
    return layer.LoadTable(entry, quantized_bin, dynamic, reduce, method);
  });
}

int VqnNetParse::ParseTable(const std::string& path, bool quantized_bin, const std::string& method,
                            VqnLayerList& layers) {
  Json::Value table;
  int ret = ReadTable(path, table);
  if (ret != VQN_OK) return ret;
  return LoadByPosition(path, table, layers, [&](VqnLayer& layer, const Json::Value& entry) {
    return layer.LoadTable(entry, quantized_bin, method);
  });
}

// Entries are found by layer name, so their order and any extras do not matter, and the first of
// two equal names wins. The list is a copy, but its pointers lead to the same layers, so the
// loaded data reaches the caller's net.
int VqnNetParse::ParseU8StaticQatTable(const std::string& path, VqnLayerList layers) {
  Json::Value table;
  int ret = ReadTable(path, table);
  if (ret != VQN_OK) return ret;
  const Json::Value& entries = table.isObject() ? table["quant_table"] : Json::Value::nullSingleton();
  if (!entries.isArray()) {
    VQN_LOGE(kTag, "the table_file:%s has no quant_table field", path.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  for (const auto& layer : layers) {
    const Json::Value* found = nullptr;
    for (const auto& entry : entries) {
      if (entry.isObject() && entry["layer_name"].isString() && entry["layer_name"].asString() == layer->layer_name) {
        found = &entry;
        break;
      }
    }
    if (!found) {
      VQN_LOGE(kTag, "no table itm for layer:%s", layer->layer_name.c_str());
      return VQN_ERR_QUANT_TABLE;
    }
    ret = layer->LoadTable4StaticQuantization(*found, "per_channel");
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "load quantize table:%s for layer:%s failed", path.c_str(), layer->layer_name.c_str());
      return ret;
    }
  }
  return VQN_OK;
}

// Works in two passes: first the net outputs made by quantised layers, then the inputs and outputs
// of the float layers. An output keeps its public name: if a quantised layer makes `prob`, it now
// writes `prob_fordequant`, and Dequant_0 reads that and writes `prob`.
int VqnNetParse::AddQuantNode(const std::vector<std::string>& outputs, bool dynamic, VqnLayerList& layers) {
  // Finds the anchor anew at each call because an insertion shifts the list and invalidates
  // iterators; for the same reason callers keep the anchor as a pointer.
  auto insert_after = [&](const VqnLayerPtr& anchor, const VqnLayerPtr& layer) {
    auto at = std::find(layers.begin(), layers.end(), anchor);
    layers.insert(at == layers.end() ? at : at + 1, layer);
  };
  auto missing = [](const char* type) {
    VQN_LOGE(kTag, "no layer of type %s to insert", type);
    return static_cast<int>(VQN_ERR_NOT_SUPPORTED);
  };
  int n = 0;
  for (const auto& blob : outputs) {
    auto producer = std::find_if(layers.begin(), layers.end(),
                                 [&](const VqnLayerPtr& l) { return l->is_quantized && l->IsProducor(blob); });
    if (producer == layers.end()) continue;
    VqnLayerPtr anchor = *producer;
    std::string renamed = blob + "_fordequant";
    RenameFirst(anchor->output_blob_names, blob, renamed);
    // Quantised readers follow the rename and go on reading quantised data, while float readers
    // keep the old name and now get the dequantised blob.
    for (auto& layer : layers)
      if (layer->is_quantized) RenameFirst(layer->input_blob_names, blob, renamed);
    auto dequant = Inserted("Dequant", "Dequant_" + std::to_string(n), {renamed}, {blob}, dynamic);
    if (!dequant) return missing("Dequant");
    insert_after(anchor, dequant);
    ++n;
  }
  // The float layers are collected first because the loop below inserts into `layers`, which must
  // not be walked meanwhile.
  VqnLayerList floats;
  for (auto& layer : layers)
    if (!layer->is_quantized) floats.push_back(layer);
  int m = 0;
  for (auto& consumer : floats) {
    for (auto& input : consumer->input_blob_names) {
      std::string blob = input;
      // Dequant layers are marked quantised but give float data; without this test, blobs from the
      // first pass would be dequantised again.
      auto producer = std::find_if(layers.begin(), layers.end(), [&](const VqnLayerPtr& l) {
        return l->is_quantized && l->layer_type != "Dequant" && l->IsProducor(blob);
      });
      if (producer == layers.end()) continue;
      VqnLayerPtr anchor = *producer;
      auto dequant = Inserted("Dequant", "Dequant_" + std::to_string(m), {blob}, {blob + "_dequant"}, dynamic);
      if (!dequant) return missing("Dequant");
      insert_after(anchor, dequant);
      input = blob + "_dequant";
      ++m;
    }
    // One Quant serves the quantised readers of an output together: with `x` read by A and B, both
    // switch to `x_quant`, made by a single layer placed after the producer of `x`.
    for (const auto& output : consumer->output_blob_names) {
      bool consumed = false;
      for (auto& layer : layers) {
        if (!layer->is_quantized || !layer->IsConsumer(output)) continue;
        RenameFirst(layer->input_blob_names, output, output + "_quant");
        consumed = true;
      }
      if (!consumed) continue;
      auto producer =
          std::find_if(layers.begin(), layers.end(), [&](const VqnLayerPtr& l) { return l->IsProducor(output); });
      auto quant = Inserted("Quant", "Quant_" + std::to_string(n), {output}, {output + "_quant"}, dynamic);
      if (!quant) return missing("Quant");
      insert_after(producer == layers.end() ? consumer : *producer, quant);
      ++n;
    }
  }
  return VQN_OK;
}

// Converts just at the edges of the net, and there only for float data, as uint8 data passes
// unchanged. New layers are appended at the end, so list order is no longer running order. An
// error can come after names were changed, which leaves the list partly edited.
int VqnNetParse::AddQuantNode4U8(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                                 VqnLayerList& layers, int32_t input_type, int32_t output_type) {
  // The copy shares the layer pointers, so renames reach the real layers, but it lacks the
  // inserted ones, so these are neither searched nor renamed.
  const VqnLayerList snapshot = layers;
  auto producer_of = [&](const std::string& blob) -> VqnLayerPtr {
    for (const auto& layer : snapshot)
      if (layer->IsProducor(blob)) return layer;
    return nullptr;
  };
  // The new layer takes the scales of the producer's output, since that is the blob it converts.
  auto copy_scales = [](VqnLayer& to, const VqnLayer& from) {
    to.input_scales = from.output_scales;
    to.input_zero_points = from.output_zero_points;
  };
  if (input_type == VQN_FP32_NHWC) {
    int c = 0;
    for (const auto& x : inputs) {
      auto producer = producer_of(x);
      if (!producer) {
        VQN_LOGE(kTag, "get prod layer for %s failed", x.c_str());
        return VQN_ERR_INTERNAL;
      }
      // As first input, `data` gives blob `data_qat_0` and layer `data_qat_0_layer`; former
      // readers of `data` switch to the new blob, and the quantise layer reads `data`.
      std::string b = x + "_qat_" + std::to_string(c);
      auto quant = Inserted("U8Quant", b + "_layer", {x}, {b}, false);
      if (!quant) return VQN_ERR_NOT_SUPPORTED;
      copy_scales(*quant, *producer);
      for (const auto& layer : snapshot)
        for (auto& name : layer->input_blob_names)
          if (name == x) name = b;
      layers.push_back(quant);
      ++c;
    }
  } else if (input_type != VQN_NHWC_UINT8 && input_type != VQN_NHWC4_UINT8) {
    VQN_LOGE(kTag, "static quantuzation input data type only support VQN_NHWC_UINT8/VQN_NHWC4_UINT8 or VQN_FP32_NHWC");
    return VQN_ERR_INVALID_PARAM;
  }
  if (output_type == VQN_FP32_NHWC) {
    int d = 0;
    for (const auto& y : outputs) {
      auto producer = producer_of(y);
      if (!producer) {
        VQN_LOGE(kTag, "get prod layer for %s failed", y.c_str());
        return VQN_ERR_INTERNAL;
      }
      // The producer's output moves aside so that the dequantise layer can write the name callers
      // ask for: `prob` as first output becomes `prob_to_dequant_0`, which U8Dequant turns back
      // into `prob`.
      std::string b = y + "_to_dequant_" + std::to_string(d);
      for (auto& name : producer->output_blob_names)
        if (name == y) name = b;
      auto dequant = Inserted("U8Dequant", b, {b}, {y}, false);
      if (!dequant) return VQN_ERR_NOT_SUPPORTED;
      copy_scales(*dequant, *producer);
      layers.push_back(dequant);
      ++d;
    }
  } else if (output_type != VQN_NHWC_UINT8 && output_type != VQN_NHWC4_UINT8) {
    VQN_LOGE(kTag, "static quantuzation output data type only support VQN_NHWC_UINT8/VQN_NHWC4_UINT8 or VQN_FP32_NHWC");
    return VQN_ERR_INVALID_PARAM;
  }
  return VQN_OK;
}

}  // namespace vqn
