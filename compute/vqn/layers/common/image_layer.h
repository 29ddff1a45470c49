#pragma once

#include <array>
#include <functional>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/proxy.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/vqn_layer.h"

// The steps every image-operator layer takes around its kernel: shape and allocate the outputs in fp32 through the
// layer's own output shape, test the inputs' channel counts (also in the preparation pass, so a wrong model fails when
// it loads), stop there in the preparation pass, then hand the kernel fp32 views of its N inputs and of output 0.
namespace vqn {

// Each input's required channel count; 0 accepts any, a negative value asks for at least its magnitude.
template <size_t N>
struct VqnChannelRule {
  std::array<int, N> channels;
  std::array<const char*, N> messages;  // each with one %d for the count found
};

template <size_t N, typename Kernel>
int RunImageLayer(VqnLayer& layer, const char* tag, const VqnResourcePtr& resource, bool prepare_only,
                  VqnTensorList& inputs, VqnTensorList& outputs, const VqnChannelRule<N>& rule, Kernel&& kernel) {
  if (inputs.size() < N || outputs.empty()) {
    VQN_LOGE(tag, "want %d inputs and one output, get %d and %d", static_cast<int>(N), static_cast<int>(inputs.size()),
             static_cast<int>(outputs.size()));
    return VQN_ERR_INVALID_PARAM;
  }
  int ret = layer.GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, ret:%d", ret);
    return ret;
  }
  for (size_t k = 0; k < N; ++k) {
    int want = rule.channels[k], got = inputs[k]->c;
    if ((want > 0 && got != want) || (want < 0 && got < -want)) {
      VQN_LOGE(tag, rule.messages[k], got);
      return VQN_ERR_NOT_SUPPORTED;
    }
  }
  // Inputs after the first must cover input 0's extent, which the kernels walk.
  for (size_t k = 1; k < N; ++k)
    if (inputs[k]->n < inputs[0]->n || inputs[k]->h != inputs[0]->h || inputs[k]->w != inputs[0]->w) {
      VQN_LOGE(tag, "input %d shape differs from input 0", static_cast<int>(k));
      return VQN_ERR_INVALID_PARAM;
    }
  if (prepare_only) return VQN_OK;
  std::array<VqnBuffFp32Proxy, N> in{};
  for (size_t k = 0; k < N; ++k) {
    std::shared_ptr<VqnBuff> buffer;
    if ((ret = inputs[k]->GetDataBuff2Read(VQN_FP32_NCHW, buffer)) != VQN_OK) {
      VQN_LOGE(tag, "get data buff to read failed");
      return ret;
    }
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(buffer.get()), &in[k]);
  }
  std::shared_ptr<VqnBuff> buffer;
  if ((ret = outputs[0]->GetDataBuff2Write(VQN_FP32_NCHW, buffer)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  VqnBuffFp32Proxy out;
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(buffer.get()), &out);
  kernel(in, out);
  return VQN_OK;
}

}  // namespace vqn
