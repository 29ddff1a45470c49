#include "compute/vqn/layers/slice/slice.h"

#include <cstdlib>
#include <cstring>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/fp32_io.h"

namespace vqn {

VqnLayerPtr create_VqnSplit() { return CreateLayer<VqnSplit>(); }
VqnLayerPtr create_VqnSlice() { return CreateLayer<VqnSlice>(); }
VqnLayerPtr create_VqnSliceAVX() { return CreateLayer<VqnSliceAVX>(); }
VqnLayerPtr create_VqnShuffle() { return CreateLayer<VqnShuffle>(); }
VqnLayerPtr create_VqnRepeat() { return CreateLayer<VqnRepeat>(); }

std::span<const VqnLayerRow> SliceRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnSplit, {"Split"}},
      {VQNRUNNINGMODE_C, create_VqnSlice, {"Slice"}},
      {VQNRUNNINGMODE_AVX, create_VqnSliceAVX, {"Slice"}, kProfileOlder},
      {VQNRUNNINGMODE_C, create_VqnShuffle, {"Shuffle"}},
      {VQNRUNNINGMODE_C, create_VqnRepeat, {"Repeat"}, kProfileCurrent},  // not in the older build
  };
  return kRows;
}

namespace {

constexpr int32_t kChannelAxis = 1;

int32_t Extent(const VqnTensor& tensor, int32_t axis) {
  const int32_t sizes[4] = {tensor.n, tensor.c, tensor.h, tensor.w};
  return sizes[axis];
}

}  // namespace

int VqnSplit::Forward(const VqnResourcePtr&, bool, VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const auto& in = inputs[0];
  for (auto& out : outputs) out->ShareFrom(*in);
  return VQN_OK;
}

int VqnSlice::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param["start"].isInt() || !param["end"].isInt()) return VQN_ERR_MODEL_PARAM;
  if (!param["axis"].isNull() && !param["axis"].isInt()) return VQN_ERR_MODEL_PARAM;
  start = param["start"].asInt();
  end = param["end"].asInt();
  axis = param["axis"].isNull() ? kChannelAxis : param["axis"].asInt();
  return VQN_OK;
}

int VqnSlice::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 2) {
    VQN_LOGE("vqn.VqnSlice", "param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  start = static_cast<int32_t>(std::strtol(tokens[0].c_str(), nullptr, 10));
  end = static_cast<int32_t>(std::strtol(tokens[1].c_str(), nullptr, 10));
  tokens.clear();
  axis = kChannelAxis;
  return VQN_OK;
}

int VqnSlice::Range(int32_t extent, int32_t& first, int32_t& count) const {
  int32_t last = end > 0 ? end : end + extent;
  first = start >= 0 ? start : start + extent;
  count = last - first;
  // An empty run or one past the input has no output.
  if (first < 0 || count < 1 || last > extent) {
    VQN_LOGE("vqn.VqnSlice", "slice %d..%d does not fit an extent of %d, layer:%s", start, end, extent,
             layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  return VQN_OK;
}

int VqnSlice::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (index != 0) {
    VQN_LOGE("vqn.VqnSlice", "the output_idx is %d", index);
    return VQN_ERR_INTERNAL;
  }
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  if (axis < 0 || axis > 3) {
    VQN_LOGE("vqn.VqnSlice", "the _axis[%d], is out of range", axis);
    return VQN_ERR_INVALID_PARAM;
  }
  const VqnTensor& in = *inputs[0];
  int32_t first = 0, count = 0;
  int ret = Range(Extent(in, axis), first, count);
  if (ret != VQN_OK) return ret;
  int32_t sizes[4] = {in.n, in.c, in.h, in.w};
  sizes[axis] = count;
  dimension = {sizes[0], sizes[1], sizes[2], sizes[3]};
  return VQN_OK;
}

int VqnSlice::Cut(const char* tag, int32_t along, const VqnResourcePtr& resource, bool prepare_only,
                  VqnTensorList& inputs, VqnTensorList& outputs) {
  int ret = PrepareFp32Input(tag, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  if (along < 0 || along > 3) {
    VQN_LOGE(tag, "the _axis[%d], is out of range", along);
    return VQN_ERR_INVALID_PARAM;
  }
  const VqnTensor& in = *inputs[0];
  int32_t first = 0, count = 0;
  if ((ret = Range(Extent(in, along), first, count)) != VQN_OK) return ret;
  int32_t sizes[4] = {in.n, in.c, in.h, in.w};
  sizes[along] = count;
  VqnBlobDimension_ shape{sizes[0], sizes[1], sizes[2], sizes[3]};
  return MoveFp32(tag, resource, prepare_only, inputs, outputs, shape, [&](const VqnBuffFp32& from, VqnBuffFp32& to) {
    const int32_t offset[4] = {along == 0 ? first : 0, along == 1 ? first : 0, along == 2 ? first : 0,
                               along == 3 ? first : 0};
    for (int32_t i = 0; i < to.n; ++i)
      for (int32_t k = 0; k < to.c; ++k)
        for (int32_t y = 0; y < to.h; ++y)
          std::memcpy(&At(to, i, k, y, 0), &At(from, i + offset[0], k + offset[1], y + offset[2], offset[3]),
                      sizeof(float) * to.w);
  });
}

int VqnSlice::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                      VqnTensorList& outputs) {
  return Cut("vqn.VqnSlice", axis, resource, prepare_only, inputs, outputs);
}

int VqnSliceAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                         VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnSlice::Forward(resource, prepare_only, inputs, outputs);
  return Cut("vqn.VqnSliceAVX", kChannelAxis, resource, prepare_only, inputs, outputs);
}

int VqnShuffle::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& value = layer["layer_param"]["group"];
  if (!value.isInt()) return VQN_ERR_MODEL_PARAM;
  group = value.asInt();
  return VQN_OK;
}

int VqnShuffle::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 1) {
    VQN_LOGE("vqn.VqnShuffle", "the param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  group = static_cast<int32_t>(std::strtol(tokens[0].c_str(), nullptr, 10));
  tokens.clear();
  return VQN_OK;
}

int VqnShuffle::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  constexpr const char* tag = "vqn.VqnShuffle";
  int ret = PrepareFp32Input(tag, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  const VqnTensor& in = *inputs[0];
  // Groups must split the channels evenly, or some output channels would have no source.
  if (group < 1 || in.c % group != 0) {
    VQN_LOGE(tag, "%d groups do not divide %d channels, layer:%s", group, in.c, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  VqnBlobDimension_ shape{in.n, in.c, in.h, in.w};
  return MoveFp32(tag, resource, prepare_only, inputs, outputs, shape, [&](const VqnBuffFp32& from, VqnBuffFp32& to) {
    int32_t per_group = to.c / group;
    for (int32_t i = 0; i < to.n; ++i)
      for (int32_t o = 0; o < to.c; ++o)
        for (int32_t y = 0; y < to.h; ++y)
          std::memcpy(&At(to, i, o, y, 0), &At(from, i, (o % group) * per_group + o / group, y, 0),
                      sizeof(float) * to.w);
  });
}

int VqnRepeat::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& counts = layer["layer_param"]["repeat_param"];
  if (!counts.isArray() || counts.size() < 4) return VQN_ERR_MODEL_PARAM;
  int32_t* fields[4] = {&repeat_n, &repeat_c, &repeat_h, &repeat_w};
  for (Json::ArrayIndex i = 0; i < 4; ++i) {
    if (!counts[i].isInt() || counts[i].asInt() < 1) return VQN_ERR_MODEL_PARAM;
    *fields[i] = counts[i].asInt();
  }
  if (repeat_n != 1 || repeat_c != 1) {
    VQN_LOGE("vqn.VqnRepeat", "This Layer only support h and w axis repeat for now!");
    return VQN_ERR_MODEL_PARAM;
  }
  return VQN_OK;
}

int VqnRepeat::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  VQN_LOGE("vqn.VqnRepeat", "This Layer can only read from json");
  return VQN_ERR_MODEL_PARAM;
}

int VqnRepeat::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  int64_t h = int64_t{in.h} * repeat_h, w = int64_t{in.w} * repeat_w;
  if (h > INT32_MAX || w > INT32_MAX) return VQN_ERR_INVALID_PARAM;
  dimension = {in.n * repeat_n, in.c * repeat_c, static_cast<int32_t>(h), static_cast<int32_t>(w)};
  return VQN_OK;
}

int VqnRepeat::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  constexpr const char* tag = "vqn.VqnRepeat";
  int ret = PrepareFp32Input(tag, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  VqnBlobDimension_ shape{};
  if ((ret = GetOutputblobDimension(0, shape, inputs)) != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, layer:%s, ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  // Rows and columns tile together: output (y, x) is input (y mod h, x mod w).
  return MoveFp32(tag, resource, prepare_only, inputs, outputs, shape, [&](const VqnBuffFp32& from, VqnBuffFp32& to) {
    for (int32_t i = 0; i < to.n; ++i)
      for (int32_t k = 0; k < to.c; ++k)
        for (int32_t y = 0; y < to.h; ++y)
          for (int32_t tile = 0; tile < repeat_w; ++tile)
            std::memcpy(&At(to, i, k, y, int64_t{tile} * from.w), &At(from, i, k, y % from.h, 0),
                        sizeof(float) * from.w);
  });
}

}  // namespace vqn
