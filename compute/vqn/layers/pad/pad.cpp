/*
 * Reads the border sizes of a padding layer, works out its output shape and runs one of two border
 * operations. LoadParamJson fills the size fields and decides once, through cache_active, which
 * operation Forward will call. The cache vector is shared between runs: loading creates it,
 * Forward hands it to the cached border operation, and ClearCalcCache empties it.
 */
#include "compute/vqn/layers/pad/pad.h"

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/borders.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnPadLayer() { return CreateLayer<VqnPadLayer>(); }

std::span<const VqnLayerRow> PadRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnPadLayer, {"Pad"}, kProfileCurrent},
  };
  // The rows are static, so the returned span stays valid after the call.
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnPadLayer";
constexpr int32_t kMaxPad = 1 << 16;

}  // namespace

int VqnPadLayer::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& p = layer["layer_param"];
  const std::pair<const char*, int32_t*> sizes[] = {{"PadOnNBegin", &pad_n_begin}, {"PadOnCBegin", &pad_c_begin},
                                                    {"PadOnHBegin", &pad_h_begin}, {"PadOnWBegin", &pad_w_begin},
                                                    {"PadOnNEnd", &pad_n_end},     {"PadOnCEnd", &pad_c_end},
                                                    {"PadOnHEnd", &pad_h_end},     {"PadOnWEnd", &pad_w_end}};
  // The fields are written one by one, so a bad key leaves the earlier ones already set when the
  // error is returned.
  for (auto [key, field] : sizes) {
    // A negative border would cut the input instead, which the border operations do not do.
    if (!p[key].isInt() || p[key].asInt() < 0 || p[key].asInt() > kMaxPad) return VQN_ERR_MODEL_PARAM;
    *field = p[key].asInt();
  }
  if (!p["ConstantValue"].isNumeric()) return VQN_ERR_MODEL_PARAM;
  constant_value = p["ConstantValue"].asFloat();
  // CacheMode may be missing and then counts as 0, but a present value of another type is refused.
  if (!p["CacheMode"].isNull() && !p["CacheMode"].isInt()) return VQN_ERR_MODEL_PARAM;
  cache_mode = p["CacheMode"].isNull() ? 0 : p["CacheMode"].asInt();
  // Carrying values needs a border at the start of the rows or columns; without one, mode 1 falls
  // back to the constant border.
  if (cache_mode == 1 && (pad_h_begin > 0 || pad_w_begin > 0)) {
    cache_active = true;
    // The column border decides the length when both are set: pad_w_begin 4 and pad_h_begin 2 give
    // four zeros. A cache that already holds values is kept.
    if (cache.empty()) cache.assign(pad_w_begin > 0 ? pad_w_begin : pad_h_begin, 0.0f);
  }
  return VQN_OK;
}

int VqnPadLayer::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  VQN_LOGE(kTag, "this layer only support on json file!");
  return VQN_ERR_MODEL_PARAM;
}

int VqnPadLayer::ClearCalcCache() {
  cache.clear();
  return VQN_OK;
}

int VqnPadLayer::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (index != 0) {
    VQN_LOGE(kTag, "illegal output_idx:%d", index);
    return VQN_ERR_INTERNAL;
  }
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // Batch and channel borders are left out: a 1x3x4x5 input with row borders 1 and 2 and column
  // borders 3 and 0 becomes 1x3x7x8.
  dimension = {in.n, in.c, pad_h_begin + in.h + pad_h_end, pad_w_begin + in.w + pad_w_end};
  return VQN_OK;
}

int VqnPadLayer::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                         VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  if (cache_active)
    return CreateTensorWithCacheValueBorder(resource, prepare_only, inputs[0], outputs[0], pad_h_begin, pad_w_begin,
                                            pad_h_end, pad_w_end, cache, cpu_thread_size, VQN_FP32_NCHW);
  return CreateTensorWithConstValueBorder(resource, prepare_only, inputs[0], outputs[0], pad_h_begin, pad_w_begin,
                                          pad_h_end, pad_w_end, constant_value, cpu_thread_size, VQN_FP32_NCHW);
}

}  // namespace vqn
