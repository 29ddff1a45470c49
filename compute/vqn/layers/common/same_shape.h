#pragma once

#include <memory>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// The steps every layer of one input and one output of the same shape takes around its kernel: shape and allocate
// the output in the computation's data type, stop there in the preparation pass, then hand the kernel fp32 views.
// `kernel(in_view, out_view)` returns the layer's result; in place both views are the one tensor's.
namespace vqn {

inline void InitView(VqnBuff* buffer, VqnBuffFp32Proxy* view) {
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(buffer), view);
}
inline void InitView(VqnBuff* buffer, VqnBuffFp32Nc4hw4Proxy* view) {
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Nc4hw4Proxy(static_cast<VqnBuffFp32Nc4hw4*>(buffer), view);
}

template <typename View = VqnBuffFp32Proxy, typename Kernel>
int RunSameShape(VqnLayer& layer, const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only,
                 VqnTensorList& inputs, VqnTensorList& outputs, Kernel&& kernel) {
  std::shared_ptr<VqnBuff> input, output;
  int ret = layer.GenerateOutputBlobDataForSameShape(resource, prepare_only, type, inputs, outputs, input, output);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "generate data failed, layer_name:%s", layer.layer_name.c_str());
    return ret;
  }
  if (prepare_only) return VQN_OK;
  View in_view, out_view;
  InitView(input.get(), &in_view);
  InitView(output.get(), &out_view);
  return kernel(in_view, out_view);
}

template <typename View = VqnBuffFp32Proxy, typename Kernel>
int RunSameShapeInPlace(VqnLayer& layer, const char* tag, int32_t type, const VqnResourcePtr& resource,
                        bool prepare_only, VqnTensorList& tensors, Kernel&& kernel) {
  std::shared_ptr<VqnBuff> buffer;
  int ret = layer.GenerateOutputBlobDataForSameShapeInplaceMode(resource, prepare_only, type, tensors, buffer);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "generate data failed, layer_name:%s", layer.layer_name.c_str());
    return ret;
  }
  if (prepare_only) return VQN_OK;
  View view;
  InitView(buffer.get(), &view);
  return kernel(view, view);
}

}  // namespace vqn
