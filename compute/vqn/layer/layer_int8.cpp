/*
 * Keeps fp32 counterparts of int8 tensors and converts data in both directions. A caller first
 * sizes the counterparts with GenerateFp32Data or GenerateFp32DataInplaceMode, then fills them
 * with DequantizeData, runs its float code on them and writes the result back with QuantizeData.
 * The shadow lists are members, so their tensors are reused from one call to the next.
 */
#include "compute/vqn/layer/layer_int8.h"

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/quantize.h"
#include "compute/vqn/data/tensor.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnLayerINT8";

int Shadow(const VqnResourcePtr& resource, const VqnTensorList& from, VqnTensorList& shadows) {
  shadows.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    // A tensor is made only for an empty slot; an existing one is merely reshaped, so pointers to
    // it stay valid across calls.
    if (!shadows[i]) shadows[i] = std::make_shared<VqnTensor>();
    const auto& t = *from[i];
    // The argument order is n, w, h, c, not the NCHW order of the data type.
    int ret = shadows[i]->SetDimension(t.n, t.w, t.h, t.c);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "set dimension failed");
      return ret;
    }
    ret = shadows[i]->GenerateData(resource, VQN_FP32_NCHW, false);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "generate data failed");
      return ret;
    }
  }
  return VQN_OK;
}

}  // namespace

VqnLayerINT8::~VqnLayerINT8() = default;

int VqnLayerINT8::GenerateFp32Data(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs) {
  int ret = Shadow(resource, inputs, fp32_inputs);
  // Output shapes are copied from the int8 outputs, so these must have their dimensions before the
  // call.
  return ret != VQN_OK ? ret : Shadow(resource, outputs, fp32_outputs);
}

int VqnLayerINT8::GenerateFp32DataInplaceMode(const VqnResourcePtr& resource, VqnTensorList& tensors) {
  return Shadow(resource, tensors, fp32_inplace);
}

int VqnLayerINT8::DequantizeData(VqnTensorList& int8_tensors, VqnTensorList& fp32_tensors, std::vector<float> scales) {
  // Checked before any conversion: two fp32 tensors with one scale fail with nothing written.
  // Surplus scales or int8 tensors are ignored.
  if (scales.size() < fp32_tensors.size() || int8_tensors.size() < fp32_tensors.size()) return VQN_ERR_INVALID_PARAM;
  for (size_t i = 0; i < fp32_tensors.size(); ++i) {
    std::shared_ptr<VqnBuff> from, to;
    int ret = int8_tensors[i]->GetDataBuff2Read(VQN_INT8_NCHW, from);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "gen buff to read failed, ret:%d", ret);
      return ret;
    }
    ret = fp32_tensors[i]->GetDataBuff2Write(VQN_FP32_NCHW, to);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "gen buff to write failed, ret:%d", ret);
      return ret;
    }
    // The static casts rely on the buffer type matching the data type requested above.
    ret = Dequantize(static_cast<VqnBuffInt8*>(from.get()), static_cast<VqnBuffFp32*>(to.get()), scales[i]);
    if (ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

int VqnLayerINT8::QuantizeData(VqnTensorList& fp32_tensors, VqnTensorList& int8_tensors, std::vector<float> scales) {
  if (scales.size() < fp32_tensors.size() || int8_tensors.size() < fp32_tensors.size()) return VQN_ERR_INVALID_PARAM;
  for (size_t i = 0; i < fp32_tensors.size(); ++i) {
    std::shared_ptr<VqnBuff> from, to;
    int ret = fp32_tensors[i]->GetDataBuff2Read(VQN_FP32_NCHW, from);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "gen buff to read failed, ret:%d", ret);
      return ret;
    }
    ret = int8_tensors[i]->GetDataBuff2Write(VQN_INT8_NCHW, to);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "gen buff to write failed, ret:%d", ret);
      return ret;
    }
    // A failure here stops the loop, leaving the earlier tensors already quantised.
    ret = Quantize(static_cast<VqnBuffFp32*>(from.get()), static_cast<VqnBuffInt8*>(to.get()), scales[i]);
    if (ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

}  // namespace vqn
