#include "compute/vqn/layers/concat/concat.h"

#include <cstring>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnConcat() { return CreateLayer<VqnConcat>(); }
VqnLayerPtr create_VqnConcatAVX512() { return CreateLayer<VqnConcatAVX512>(); }
VqnLayerPtr create_VqnConcatINT8() { return CreateLayer<VqnConcatINT8, true>(); }

std::span<const VqnLayerRow> ConcatRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnConcat, {"Concat"}},
      {VQNRUNNINGMODE_AVX512, create_VqnConcatAVX512, {"Concat"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnConcatINT8, {"Concat"}},
  };
  return kRows;
}

namespace {

constexpr int32_t kChannels = 1;
constexpr int32_t kRows = 2;
constexpr int32_t kColumns = 3;

}  // namespace

int VqnConcat::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& value = layer["layer_param"]["axis"];
  if (value.isNull()) return VQN_OK;
  if (!value.isInt()) return VQN_ERR_MODEL_PARAM;
  axis = value.asInt();
  return VQN_OK;
}

int VqnConcat::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  if (axis < kChannels || axis > kColumns) {
    VQN_LOGE("vqn.VqnConcat", "axis %d is not one of 1, 2, 3, layer:%s", axis, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  const VqnTensor& first = *inputs[0];
  dimension = {first.n, first.c, first.h, first.w};
  int32_t& joined = axis == kChannels ? dimension.c : axis == kRows ? dimension.h : dimension.w;
  joined = 0;
  for (const auto& input : inputs) joined += axis == kChannels ? input->c : axis == kRows ? input->h : input->w;
  return VQN_OK;
}

int VqnConcat::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  return Run("vqn.VqnConcat", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
}

int VqnConcatAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  return Run("vqn.VqnConcatAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, inputs, outputs);
}

int VqnConcat::Run(const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only,
                   VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = GenerateBlobData(type, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, rets:%d", ret);
    return ret;
  }
  const VqnTensor& first = *inputs[0];
  for (size_t i = 0; i < inputs.size(); ++i) {
    const VqnTensor& in = *inputs[i];
    // Every image of every input lands in the output, so the batches must agree too.
    bool fits = in.n == first.n && (axis == kChannels || in.c == first.c) && (axis == kRows || in.h == first.h) &&
                (axis == kColumns || in.w == first.w);
    if (!fits) {
      VQN_LOGE(tag, "concat wrong enter [axis: %d] !!bot[%d][%d,%d,%d,%d] bot[0][%d,%d,%d,%d]", axis,
               static_cast<int>(i), in.n, in.c, in.h, in.w, first.n, first.c, first.h, first.w);
      return VQN_ERR_INTERNAL;
    }
  }
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> output;
  if ((ret = outputs[0]->GetDataBuff2Write(type, output)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  auto& to = static_cast<VqnBuffFp32&>(*output);
  int32_t offset = 0;
  for (auto& input : inputs) {
    std::shared_ptr<VqnBuff> buffer;
    if ((ret = input->GetDataBuff2Read(type, buffer)) != VQN_OK) {
      VQN_LOGE(tag, "get data buff to read failed");
      return ret;
    }
    const auto& from = static_cast<const VqnBuffFp32&>(*buffer);
    int32_t k0 = axis == kChannels ? offset : 0, y0 = axis == kRows ? offset : 0, x0 = axis == kColumns ? offset : 0;
    for (int32_t i = 0; i < from.n; ++i)
      for (int32_t k = 0; k < from.c; ++k)
        for (int32_t y = 0; y < from.h; ++y)
          std::memcpy(to.data_ptr + i * to.batch_stride + (k + k0) * to.plane_stride + (y + y0) * to.row_stride + x0,
                      from.data_ptr + i * from.batch_stride + k * from.plane_stride + y * from.row_stride,
                      sizeof(float) * from.w);
    offset += axis == kChannels ? from.c : axis == kRows ? from.h : from.w;
  }
  return VQN_OK;
}

}  // namespace vqn
