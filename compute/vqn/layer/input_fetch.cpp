#include "compute/vqn/layer/input_fetch.h"

#include <cstdlib>
#include <cstring>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnInput() { return CreateLayer<VqnInput>(); }
VqnLayerPtr create_VqnFetch() { return CreateLayer<VqnFetch>(); }

std::span<const VqnLayerRow> InputFetchRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnInput, {"Input"}},
      {VQNRUNNINGMODE_C, create_VqnFetch, {"Fetch"}},
  };
  return kRows;
}

int VqnInput::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                      VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  auto& in = inputs[0];
  auto& out = outputs[0];
  int ret = in->GenerateData(resource, VQN_FP32_NCHW, !prepare_only);
  if (ret == VQN_OK) {
    out->SetDimension(in->n, in->w, in->h, in->c);
    ret = out->GenerateData(resource, VQN_FP32_NCHW, false);
  }
  if (ret != VQN_OK) {
    VQN_LOGE("vqn.VqnInput", "gen data failed, layer name:%s ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  if (prepare_only) return VQN_OK;
  out->ShareFrom(*in);
  return VQN_OK;
}

int VqnFetch::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject() || !param["start"].isNumeric() || !param["fetch_cnt"].isNumeric()) return VQN_ERR_MODEL_PARAM;
  start = param["start"].asInt();
  fetchCount = param["fetch_cnt"].asInt();
  return VQN_OK;
}

int VqnFetch::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 2) {
    VQN_LOGE("vqn.VqnFetch", "param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  start = static_cast<int32_t>(std::strtol(tokens.front().c_str(), nullptr, 10));
  tokens.pop_front();
  fetchCount = static_cast<int32_t>(std::strtol(tokens.front().c_str(), nullptr, 10));
  tokens.pop_front();
  return VQN_OK;
}

int VqnFetch::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  const auto& in = *inputs[0];
  int32_t count = ChannelCount(in.c);
  // A run that does not lie inside the input has no shape.
  if (start < 0 || count < 0 || start + count > in.c) {
    VQN_LOGE("vqn.VqnFetch", "channels %d+%d do not fit the input of %d, layer:%s", start, count, in.c,
             layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  dimension = {in.n, count, in.h, in.w};
  return VQN_OK;
}

int VqnFetch::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                      VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  auto& in = inputs[0];
  auto& out = outputs[0];
  constexpr const char* kTag = "vqn.VqnFetch";
  int ret = in->GenerateData(resource, VQN_FP32_NCHW, !prepare_only);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "generate bot data failed, layer_name:%s", layer_name.c_str());
    return ret;
  }
  VqnBlobDimension_ shape{};
  ret = GetOutputblobDimension(0, shape, inputs);
  if (ret != VQN_OK) return ret;
  ret = out->SetDimension(shape.n, shape.w, shape.h, shape.c);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "set dimension failed");
    return ret;
  }
  ret = out->GenerateData(resource, VQN_FP32_NCHW, false);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "generate data failed");
    return ret;
  }
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> from_buffer, to_buffer;
  ret = in->GetDataBuff2Read(VQN_FP32_NCHW, from_buffer);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to read failed");
    return ret;
  }
  ret = out->GetDataBuff2Write(VQN_FP32_NCHW, to_buffer);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to write failed");
    return ret;
  }
  auto& from = static_cast<VqnBuffFp32&>(*from_buffer);
  auto& to = static_cast<VqnBuffFp32&>(*to_buffer);
  for (int32_t i = 0; i < from.n; ++i)
    for (int32_t k = 0; k < shape.c; ++k)
      for (int32_t y = 0; y < from.h; ++y)
        std::memcpy(to.data_ptr + i * to.batch_stride + k * to.plane_stride + y * to.row_stride,
                    from.data_ptr + i * from.batch_stride + (k + start) * from.plane_stride + y * from.row_stride,
                    sizeof(float) * from.w);
  return VQN_OK;
}

}  // namespace vqn
