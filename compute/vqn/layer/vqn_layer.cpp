/*
 * Default behaviour shared by the layers: reading blob names and quantisation tables, preparing
 * tensors and estimating memory. Blob names are loaded first, because the table loaders check
 * array lengths against them and ParseLayerScale uses them to find producers through the owning
 * net. For a run, GenerateBlobData prepares the inputs, asks GetOutputblobDimension for each
 * output's shape and allocates the outputs; the two GenerateOutputBlobData helpers then fetch the
 * buffers to compute on. Methods report failure through VQN_ codes, with VQN_OK for success.
 */
#include "compute/vqn/layer/vqn_layer.h"

#include <cstdlib>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/net/vqn_net.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnLayer";

// Lenient decimal: leading blanks, an optional sign and the leading digits; anything else reads as 0.
int32_t LenientInt(const std::string& token) { return static_cast<int32_t>(std::strtol(token.c_str(), nullptr, 10)); }

// A JSON number as an int, 0 for anything else (jsoncpp would throw on a string or an object).
int32_t JsonInt(const Json::Value& value) { return value.isNumeric() || value.isBool() ? value.asInt() : 0; }
// Numbers written as JSON strings are not converted: "0.5" reads as 0.
float JsonFloat(const Json::Value& value) { return value.isNumeric() ? value.asFloat() : 0.0f; }
std::string JsonString(const Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

// Bounds on blob counts read from a model: more than this is a malformed description, not a net.
constexpr int32_t kMaxBlobCount = 1 << 16;

}  // namespace

VqnLayer::VqnLayer() = default;
VqnLayer::~VqnLayer() = default;

int VqnLayer::LoadHyperParamJson(const Json::Value& hyper) {
  // `hyper` is const, so a missing key yields a null value and is not inserted. A missing key or a
  // non-object is no error: cpu_thread_size keeps its value. A key that is present but not numeric
  // sets it to 0.
  const Json::Value& threads = hyper.isObject() ? hyper["cpu_thread_size"] : Json::Value::nullSingleton();
  if (threads.isNull()) {
    VQN_LOGE(kTag, "cpu_thread_size is empty, use default param");
    return VQN_OK;
  }
  cpu_thread_size = JsonInt(threads);
  return VQN_OK;
}

int VqnLayer::LoadParamJson(const Json::Value& layer, bool names_given) {
  // With names_given the existing blob names are kept and the JSON is not looked at.
  if (names_given) return VQN_OK;
  if (!layer.isObject()) return VQN_ERR_MODEL_PARAM;
  int32_t inputs = JsonInt(layer["input_blob_cnt"]);
  int32_t outputs = JsonInt(layer["output_blob_cnt"]);
  // Checked before the resizes, so a malformed count cannot cause a huge allocation. 65536 is
  // still accepted, 65537 is not.
  if (inputs < 0 || outputs < 0 || inputs > kMaxBlobCount || outputs > kMaxBlobCount) {
    VQN_LOGE(kTag, "invalid blob count, input:%d, output:%d, layer:%s", inputs, outputs, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  input_blob_names.resize(static_cast<size_t>(inputs));
  output_blob_names.resize(static_cast<size_t>(outputs));
  const Json::Value& in = layer["input_blobs"];
  const Json::Value& out = layer["output_blobs"];
  // The count decides, not the array length: with a count of 3 and two entries the third name is
  // empty, because jsoncpp returns null past the end of a const array. Surplus entries are
  // ignored.
  for (int32_t i = 0; i < inputs; ++i) input_blob_names[i] = in.isArray() ? JsonString(in[i]) : std::string();
  for (int32_t i = 0; i < outputs; ++i) output_blob_names[i] = out.isArray() ? JsonString(out[i]) : std::string();
  return VQN_OK;
}

// Consumes the blob part from the front of the token list and leaves the rest for the code that
// reads the layer's own parameters. The tokens "2 1 a b c 7" give inputs a and b and output c,
// with "7" remaining. When names_given is set, no token is consumed.
int VqnLayer::LoadParam(VqnTokenList& tokens, bool names_given) {
  if (names_given) return VQN_OK;
  if (tokens.size() < 2) {
    VQN_LOGE(kTag, "no blob counts for layer:%s", layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  int32_t inputs = LenientInt(tokens.front());
  tokens.pop_front();
  int32_t outputs = LenientInt(tokens.front());
  tokens.pop_front();
  // The sign tests come first, so the casts to size_t see no negative value; the sum is then taken
  // in size_t, not in 32-bit int. It also keeps the iterator arithmetic below inside the list.
  if (inputs < 0 || outputs < 0 || static_cast<size_t>(inputs) + static_cast<size_t>(outputs) > tokens.size()) {
    VQN_LOGE(kTag, "blob counts %d and %d do not fit the line of layer:%s", inputs, outputs, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  input_blob_names.assign(tokens.begin(), tokens.begin() + inputs);
  // The inputs must be erased before the next assign, which expects the first output name at
  // begin().
  tokens.erase(tokens.begin(), tokens.begin() + inputs);
  output_blob_names.assign(tokens.begin(), tokens.begin() + outputs);
  tokens.erase(tokens.begin(), tokens.begin() + outputs);
  return VQN_OK;
}

// By default a layer has no weights and leaves the stream position unchanged.
int VqnLayer::LoadBin(std::istream&) { return VQN_OK; }

namespace {

// Replaces the weight scales with the array's values, each passed through `map`.
template <typename Map>
void StoreWeightScales(VqnLayer& layer, const Json::Value& array, Map map) {
  // At least one element is allocated, so weight_scales is never null after this, even for an
  // empty array; weight_scale_count then tells that there are none.
  auto scales = std::shared_ptr<float[]>(new float[std::max<size_t>(array.size(), 1)]);
  for (Json::ArrayIndex i = 0; i < array.size(); ++i) scales[i] = map(JsonFloat(array[i]));
  layer.weight_scales = std::move(scales);
  layer.weight_scale_count = array.size();
}

}  // namespace

// Reads output scales, which are required unless `dynamic` is set, and optional weight scales,
// stored unchanged. The blob names must be loaded before, since one scale for each output is
// demanded. The flags and the method are stored before validation, so they change even when the
// call fails.
int VqnLayer::LoadTable(const Json::Value& entry, bool int8_weights_, bool dynamic, bool reduce_range_,
                        std::string method) {
  int8_weights = int8_weights_;
  dynamic_quantize = dynamic;
  reduce_range = reduce_range_;
  weight_qat_method = std::move(method);
  if (!entry.isObject()) return VQN_ERR_MODEL_PARAM;
  if (!dynamic_quantize) {
    const Json::Value& scales = entry["output_scale"];
    if (scales.isNull()) {
      VQN_LOGE(kTag, "table file found no output_scale");
      return VQN_ERR_MODEL_PARAM;
    }
    if (!scales.isArray() || scales.size() != output_blob_names.size()) {
      VQN_LOGE(kTag, "output_blob num not equal size of table");
      return VQN_ERR_MODEL_PARAM;
    }
    output_scales.resize(scales.size());
    for (Json::ArrayIndex i = 0; i < scales.size(); ++i) output_scales[i] = JsonFloat(scales[i]);
  }
  const Json::Value& weights = entry["weight_scale"];
  // Without weight_scale the call succeeds and the weight scales stay as they were.
  if (weights.isNull()) return VQN_OK;
  if (!weights.isArray()) return VQN_ERR_MODEL_PARAM;
  StoreWeightScales(*this, weights, [](float v) { return v; });
  return VQN_OK;
}

// This overload reads weight scales only and leaves output_scales, dynamic_quantize and
// reduce_range as they were.
int VqnLayer::LoadTable(const Json::Value& entry, bool int8_weights_, std::string method) {
  int8_weights = int8_weights_;
  weight_qat_method = std::move(method);
  if (!entry.isObject()) return VQN_ERR_MODEL_PARAM;
  const Json::Value& weights = entry["weight_scale"];
  if (weights.isNull()) return VQN_OK;
  if (!weights.isArray()) return VQN_ERR_MODEL_PARAM;
  // The table's value is inverted here: 0.5 is stored as 2.0, while the other overload would keep
  // 0.5.
  StoreWeightScales(*this, weights, [](float v) { return 1.0f / v; });
  return VQN_OK;
}

// Loads scales and zero points for inputs and outputs, and optionally for weights. Table errors
// come back as VQN_ERR_QUANT_TABLE, unlike the VQN_ERR_MODEL_PARAM of the LoadTable overloads.
int VqnLayer::LoadTable4StaticQuantization(const Json::Value& entry, std::string method) {
  weight_qat_method = std::move(method);
  if (!entry.isObject()) return VQN_ERR_QUANT_TABLE;
  struct Required {
    const char* key;
    size_t count;
    const char* missing;
    const char* mismatch;
  };
  // The expected counts come from the blob name lists, so the names have to be loaded first.
  const Required keys[] = {
      {"input_tensor_qat_scale", input_blob_names.size(), "table file found no input_scale",
       "input_blob num not equal size of table"},
      {"input_tensor_qat_zero", input_blob_names.size(), "table file found no input_zero_point",
       "input_zero_point num not equal size of table"},
      {"output_tensor_qat_scale", output_blob_names.size(), "table file found no output_scale",
       "output_blob num not equal size of table"},
      {"output_tensor_qat_zero", output_blob_names.size(), "table file found no output_zero_point",
       "output_zero_point num not equal size of table"},
  };
  // All four keys are validated before any is stored, so a bad table leaves the scales and zero
  // points untouched.
  for (const auto& required : keys) {
    const Json::Value& value = entry[required.key];
    if (value.isNull()) {
      VQN_LOGE(kTag, "%s", required.missing);
      return VQN_ERR_QUANT_TABLE;
    }
    if (!value.isArray() || value.size() != required.count) {
      VQN_LOGE(kTag, "%s", required.mismatch);
      return VQN_ERR_QUANT_TABLE;
    }
  }
  auto floats = [](const Json::Value& array, std::vector<float>& out) {
    out.resize(array.size());
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) out[i] = JsonFloat(array[i]);
  };
  auto bytes = [](const Json::Value& array, std::vector<uint8_t>& out) {
    out.resize(array.size());
    // Keeps the low eight bits: 128 stays 128, -1 becomes 255 and 256 becomes 0.
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) out[i] = static_cast<uint8_t>(JsonInt(array[i]) & 0xff);
  };
  floats(entry["input_tensor_qat_scale"], input_scales);
  bytes(entry["input_tensor_qat_zero"], input_zero_points);
  floats(entry["output_tensor_qat_scale"], output_scales);
  bytes(entry["output_tensor_qat_zero"], output_zero_points);
  const Json::Value& weight_scale = entry["weight_qat_scale"];
  // Weight entries are optional: one that is absent or not an array is skipped without an error.
  if (weight_scale.isArray()) StoreWeightScales(*this, weight_scale, [](float v) { return v; });
  const Json::Value& weight_zero = entry["weight_qat_zero"];
  if (weight_zero.isArray()) bytes(weight_zero, weight_zero_points);
  return VQN_OK;
}

// Takes each input's scale from the layer that produces the blob. If a producer has outputs a and
// b with scales 0.1 and 0.2, an input named b gets 0.2. The producers' output_scales must
// therefore be loaded before this runs.
int VqnLayer::ParseLayerScale() {
  // The 0.0 applies only to slots added by the resize; existing scales stay until overwritten
  // below.
  input_scales.resize(input_blob_names.size(), 0.0f);
  auto net = owner_net.lock();
  for (size_t i = 0; i < input_blob_names.size(); ++i) {
    // An expired net is an error only for a layer that has inputs; with none the loop is skipped
    // and the result is VQN_OK.
    if (!net) return VQN_ERR_INTERNAL;
    VqnLayerPtr producer;
    if (net->GetProducor(input_blob_names[i], producer) != VQN_OK || !producer) return VQN_ERR_INTERNAL;
    for (size_t j = 0; j < producer->output_blob_names.size(); ++j) {
      if (producer->output_blob_names[j] != input_blob_names[i]) continue;
      // A producer with no scale for this output is tolerated, and the input keeps the value it
      // had.
      if (j < producer->output_scales.size()) input_scales[i] = producer->output_scales[j];
      break;
    }
  }
  return VQN_OK;
}

// A layer that does not override this reports success with its outputs untouched.
int VqnLayer::Forward(const VqnResourcePtr&, bool, VqnTensorList&, VqnTensorList&) { return VQN_OK; }
int VqnLayer::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_OK; }
int VqnLayer::AdjustTensorMemory(const VqnResourcePtr&, VqnTensorList&) { return VQN_OK; }
int VqnLayer::ClearCalcCache() { return VQN_OK; }
int VqnLayer::Clear() { return VQN_OK; }
int VqnLayer::SyncParamToDev() { return VQN_OK; }
int VqnLayer::Config(const char*) { return VQN_OK; }
bool VqnLayer::support_inplace() { return false; }
bool VqnLayer::forbid_being_inplaced() { return false; }
int32_t VqnLayer::perfer_input_data_type() { return VQN_FP32_NCHW; }
// GetCalcResourceRequirement sizes the outputs in this type, by default the one preferred for
// input.
int32_t VqnLayer::CalcRequirementDataType() { return perfer_input_data_type(); }
bool VqnLayer::is_support_dynamic_quantize() { return false; }
bool VqnLayer::is_support_wts_int8_act_fp32_quantize() { return false; }
bool VqnLayer::is_support_u8_static_quantize() { return false; }

// Gives every output the shape of the first input, whatever the index. Layers whose output differs
// in shape, such as VqnFetch, override it.
int VqnLayer::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) {
    VQN_LOGE(kTag, "no input to take the output shape from, layer:%s", layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  // The fields are filled in the order n, c, h, w, while SetDimension takes n, w, h, c. An input
  // of 1x3x4x5 gives {1, 3, 4, 5} here and SetDimension(1, 5, 4, 3) in the callers.
  dimension = {inputs[0]->n, inputs[0]->c, inputs[0]->h, inputs[0]->w};
  return VQN_OK;
}

int VqnLayer::GenerateBlobData(int32_t type, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                               VqnTensorList& outputs) {
  for (auto& input : inputs) {
    // The last argument is true only in a real run; a prepare pass sends false.
    int ret = input->GenerateData(resource, type, !prepare_only);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "generate data failed, layer name: %s", layer_name.c_str());
      return ret;
    }
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    VqnBlobDimension_ dimension{};
    int ret = GetOutputblobDimension(static_cast<int32_t>(i), dimension, inputs);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "GetOutputblobDimension failed, layer name: %s", layer_name.c_str());
      return ret;
    }
    // The shape has to be set before GenerateData, which allocates for it.
    ret = outputs[i]->SetDimension(dimension.n, dimension.w, dimension.h, dimension.c);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "set dimension failed, layer name: %s", layer_name.c_str());
      return ret;
    }
    ret = outputs[i]->GenerateData(resource, type, false);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "generate data failed, layer name: %s", layer_name.c_str());
      return ret;
    }
  }
  return VQN_OK;
}

// Prepares all tensors, then returns the first input's buffer for reading and the first output's
// for writing. The output shape still comes from GetOutputblobDimension, so an override of that
// method is respected here too.
int VqnLayer::GenerateOutputBlobDataForSameShape(const VqnResourcePtr& resource, bool prepare_only, int32_t type,
                                                 VqnTensorList& inputs, VqnTensorList& outputs,
                                                 std::shared_ptr<VqnBuff>& input, std::shared_ptr<VqnBuff>& output) {
  int ret = GenerateBlobData(type, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "generate data failed, layer name: %s", layer_name.c_str());
    return ret;
  }
  // A prepare pass ends here with both buffer pointers unchanged, so callers must return as well
  // before using them. The empty-list check below therefore applies only to a real run.
  if (prepare_only) return VQN_OK;
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  ret = inputs[0]->GetDataBuff2Read(type, input);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to read failed, layer name: %s", layer_name.c_str());
    return ret;
  }
  ret = outputs[0]->GetDataBuff2Write(type, output);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to write failed, layer name: %s", layer_name.c_str());
    return ret;
  }
  return VQN_OK;
}

// The in-place counterpart: one tensor is both source and destination, so a single buffer is
// returned and no output shape is computed.
int VqnLayer::GenerateOutputBlobDataForSameShapeInplaceMode(const VqnResourcePtr& resource, bool prepare_only,
                                                            int32_t type, VqnTensorList& tensors,
                                                            std::shared_ptr<VqnBuff>& buffer) {
  if (tensors.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = tensors[0]->GenerateData(resource, type, !prepare_only);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "generate bot data failed, layer_name:%s,to type:%d, ret:%d", layer_name.c_str(), type, ret);
    return ret;
  }
  if (prepare_only) return VQN_OK;
  // Requested for writing only after GenerateData has provided the tensor in `type`, since the
  // caller also reads its input from this buffer.
  ret = tensors[0]->GetDataBuff2Write(type, buffer);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to write failed, layer name: %s", layer_name.c_str());
    return ret;
  }
  return VQN_OK;
}

// Adds up the bytes of the outputs: each one in this layer's own type, plus a further amount for
// each consumer that prefers another type. An output of 400 bytes with one consumer needing 100
// bytes in its own type gives 500.
int VqnLayer::GetCalcResourceRequirement(const VqnResourcePtr&, VqnTensorList& inputs, VqnTensorList& outputs,
                                         bool in_place, VqnCalcResourceRequirement& requirement) {
  // In-place work needs no new output tensor, so the caller's requirement is left as it was,
  // without being zeroed.
  if (in_place) return VQN_OK;
  requirement.tensorBytes = 0;
  if (outputs.empty()) return VQN_OK;
  auto net = owner_net.lock();
  for (size_t i = 0; i < outputs.size(); ++i) {
    VqnBlobDimension_ dimension{};
    int ret = GetOutputblobDimension(static_cast<int32_t>(i), dimension, inputs);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "GetOutputblobDimension failed, ret:%d", ret);
      return ret;
    }
    // A lasting side effect: the output tensor keeps this shape, which CalcRequirement below
    // depends on.
    ret = outputs[i]->SetDimension(dimension.n, dimension.w, dimension.h, dimension.c);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "setdimension failed, n:%d, w:%d, h:%d, c:%d, layer:%s, ret:%d", dimension.n, dimension.w,
               dimension.h, dimension.c, layer_name.c_str(), ret);
      return ret;
    }
    VqnCalcResourceRequirement own;
    ret = outputs[i]->CalcRequirement(CalcRequirementDataType(), own);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "calc requirement failed, layer:%s, ret:%d", layer_name.c_str(), ret);
      return ret;
    }
    requirement.tensorBytes += own.tensorBytes;
    // Without an owning net, or with skip_consumer_types set, only the layer's own type is
    // counted. The index check covers a tensor list longer than the name list.
    if (!skip_consumer_types && net && i < output_blob_names.size()) {
      for (const auto& consumer : net->layers) {
        if (consumer.get() == this || !consumer->IsConsumer(output_blob_names[i])) continue;
        // The same type is already covered by the layer's own amount above.
        if (consumer->perfer_input_data_type() == CalcRequirementDataType()) continue;
        VqnCalcResourceRequirement other;
        ret = outputs[i]->CalcRequirement(consumer->perfer_input_data_type(), other);
        if (ret != VQN_OK) {
          VQN_LOGE(kTag, "calc requirement failed, layer:%s, ret:%d", layer_name.c_str(), ret);
          return ret;
        }
        // Added for each consumer, even when two of them prefer the same type.
        requirement.tensorBytes += other.tensorBytes;
      }
    }
    // Set only once an output has been sized; for an in-place layer or one without outputs the
    // flag stays as the caller passed it.
    requirement.computed = 1;
  }
  return VQN_OK;
}

// Exact, case-sensitive comparison with the input names; GetCalcResourceRequirement uses it to
// find the readers of an output.
bool VqnLayer::IsConsumer(const std::string& blob) const {
  for (const auto& name : input_blob_names)
    if (name == blob) return true;
  return false;
}

bool VqnLayer::IsProducor(const std::string& blob) const {
  for (const auto& name : output_blob_names)
    if (name == blob) return true;
  return false;
}

// The integer overloads search the id lists, which are separate from the names, so they find
// nothing until ids have been assigned.
bool VqnLayer::IsConsumer(int32_t blob) const {
  for (int32_t id : input_blob_ids)
    if (id == blob) return true;
  return false;
}

bool VqnLayer::IsProducor(int32_t blob) const {
  for (int32_t id : output_blob_ids)
    if (id == blob) return true;
  return false;
}

}  // namespace vqn
