#pragma once

#include <memory>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/proxy.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/vqn_layer.h"

namespace vqn {

// Input 0's buffer of `type` to read and output 0's to write, each failure logged.
inline int ReadWriteBuffers(const char* tag, int32_t type, VqnTensorList& inputs, VqnTensorList& outputs,
                            std::shared_ptr<VqnBuff>& from, std::shared_ptr<VqnBuff>& to) {
  int ret = inputs[0]->GetDataBuff2Read(type, from);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "get data buff to read failed");
    return ret;
  }
  if ((ret = outputs[0]->GetDataBuff2Write(type, to)) != VQN_OK) VQN_LOGE(tag, "get data buff to write failed");
  return ret;
}

// Views of input 0's fp32 buffer to read and output 0's to write, for a vector kernel.
inline int ReadWriteViews(const char* tag, VqnTensorList& inputs, VqnTensorList& outputs, VqnBuffFp32Proxy& from,
                          VqnBuffFp32Proxy& to) {
  std::shared_ptr<VqnBuff> input, output;
  int ret = ReadWriteBuffers(tag, VQN_FP32_NCHW, inputs, outputs, input, output);
  if (ret != VQN_OK) return ret;
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(input.get()), &from);
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(output.get()), &to);
  return VQN_OK;
}

// The steps of the data-movement layers around their copy: input 0 made `type`, output 0 given `shape` and memory of
// that type, then (outside the preparation pass) both buffers, which stay null in it.
inline int MoveBuffers(const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only,
                       VqnTensorList& inputs, VqnTensorList& outputs, const VqnBlobDimension_& shape,
                       std::shared_ptr<VqnBuff>& from, std::shared_ptr<VqnBuff>& to) {
  auto& out = outputs[0];
  int ret = out->SetDimension(shape.n, shape.w, shape.h, shape.c);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "set dimension failed");
    return ret;
  }
  if ((ret = out->GenerateData(resource, type, false)) != VQN_OK) {
    VQN_LOGE(tag, "generate data failed");
    return ret;
  }
  if (prepare_only) return VQN_OK;
  return ReadWriteBuffers(tag, type, inputs, outputs, from, to);
}

// `copy(from, to)` gets the two planar fp32 buffers.
template <typename Copy>
int MoveFp32(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
             VqnTensorList& outputs, const VqnBlobDimension_& shape, Copy&& copy) {
  std::shared_ptr<VqnBuff> from, to;
  int ret = MoveBuffers(tag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, shape, from, to);
  if (ret != VQN_OK || prepare_only) return ret;
  copy(static_cast<const VqnBuffFp32&>(*from), static_cast<VqnBuffFp32&>(*to));
  return VQN_OK;
}

// Input 0 made `type`, converting outside the preparation pass.
inline int PrepareInput(const char* tag, int32_t type, const std::string& layer_name, const VqnResourcePtr& resource,
                        bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  int ret = inputs[0]->GenerateData(resource, type, !prepare_only);
  if (ret != VQN_OK) VQN_LOGE(tag, "generate bot data failed, layer_name:%s", layer_name.c_str());
  return ret;
}

// Input 0 made fp32, converting outside the preparation pass.
inline int PrepareFp32Input(const char* tag, const std::string& layer_name, const VqnResourcePtr& resource,
                            bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  return PrepareInput(tag, VQN_FP32_NCHW, layer_name, resource, prepare_only, inputs, outputs);
}

inline float& At(VqnBuffFp32& buffer, int64_t i, int64_t k, int64_t y, int64_t x) {
  return buffer.data_ptr[i * buffer.batch_stride + k * buffer.plane_stride + y * buffer.row_stride + x];
}
inline const float& At(const VqnBuffFp32& buffer, int64_t i, int64_t k, int64_t y, int64_t x) {
  return buffer.data_ptr[i * buffer.batch_stride + k * buffer.plane_stride + y * buffer.row_stride + x];
}

}  // namespace vqn
