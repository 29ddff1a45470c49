#include "compute/vqn/layers/softmax/log_softmax.h"

#include <cmath>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"

namespace vqn {

VqnLayerPtr create_VqnLogSoftmax() { return CreateLayer<VqnLogSoftmax>(); }

std::span<const VqnLayerRow> LogSoftmaxRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnLogSoftmax, {"LogSoftmax"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnLogSoftmax";

// In place is allowed: a position's channels are read before they are written.
int LogSoftmax(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t y = 0; y < out.h; ++y)
      for (int32_t x = 0; x < out.w; ++x) {
        const float* from = in.data + i * in.batch_stride + y * in.row_stride + x;
        float* to = out.data + i * out.batch_stride + y * out.row_stride + x;
        float sum = 0;
        for (int32_t k = 0; k < out.c; ++k) sum += to[k * out.plane_stride] = std::exp(from[k * in.plane_stride]);
        for (int32_t k = 0; k < out.c; ++k) to[k * out.plane_stride] = std::log(to[k * out.plane_stride] / sum);
      }
  return VQN_OK;
}

}  // namespace

int VqnLogSoftmax::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 3) {
    VQN_LOGE(kTag, "param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  tokens.clear();
  return VQN_OK;
}

int VqnLogSoftmax::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  return RunSameShape(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, LogSoftmax);
}

int VqnLogSoftmax::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, tensors, LogSoftmax);
}

}  // namespace vqn
