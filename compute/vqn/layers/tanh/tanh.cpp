/*
 * Applies the hyperbolic tangent to each element, keeping the shape. The Forward and
 * ForwardInplace methods pass a kernel to the RunSameShape helpers, which also receive the
 * resource, the tensors and the prepare_only flag. The AVX class tests for AVX2 on each call and
 * falls back to the plain class, so it can be created on any processor the program runs on. The
 * layer keeps no state of its own between calls.
 */
#include "compute/vqn/layers/tanh/tanh.h"

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/math/map_elements.h"
#include "compute/vqn/layers/tanh/tanh_impl.h"

namespace vqn {

VqnLayerPtr create_VqnTanh() { return CreateLayer<VqnTanh>(); }
VqnLayerPtr create_VqnTanhAVX() { return CreateLayer<VqnTanhAVX>(); }

std::span<const VqnLayerRow> TanhRows() {
  // Static storage keeps the returned span valid after the function ends.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnTanh, {"Tanh"}},
      {VQNRUNNINGMODE_AVX, create_VqnTanhAVX, {"Tanh"}},
  };
  return kRows;
}

namespace {

constexpr int kOwnTokens = 3;

int Plain(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  lanes::MapRows<lanes::Scalar>(in, out, []<typename M>(typename M::V x, int) { return M::Tanh(x); });
  return VQN_OK;
}

}  // namespace

int VqnTanh::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // Counts what remains once the base class has loaded its part. The three tokens are then dropped
  // unread, so their values have no effect on the result.
  if (tokens.size() != kOwnTokens) {
    VQN_LOGE("vqn.VqnTanh", "param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  tokens.clear();
  return VQN_OK;
}

int VqnTanh::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  return RunSameShape(*this, "vqn.VqnTanh", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, Plain);
}

int VqnTanh::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, "vqn.VqnTanh", VQN_FP32_NCHW, resource, prepare_only, tensors, Plain);
}

int VqnTanhAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnTanh::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(
      *this, "vqn.VqnTanhAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, [](auto& in, auto& out) {
        // In a tensor one value wide a row never fills a vector, so the values are taken down each
        // plane's column instead.
        return in.w == 1 ? VqnTanhAVXImpl::Forward_avx_h_opt(&in, &out) : VqnTanhAVXImpl::Forward_avx(&in, &out);
      });
}

int VqnTanhAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnTanh::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(*this, "vqn.VqnTanhAVX", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [](auto&, auto& view) {
                               return view.w == 1 ? VqnTanhAVXImpl::ForwardInplace_avx_h_opt(&view)
                                                  : VqnTanhAVXImpl::ForwardInplace_avx(&view);
                             });
}

}  // namespace vqn
