#include "compute/vqn/layers/sigmoid/sigmoid.h"

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/sigmoid/sigmoid_impl.h"
#include "compute/vqn/layers/sigmoid/sigmoid_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnSigmoid() { return CreateLayer<VqnSigmoid>(); }
VqnLayerPtr create_VqnSigmoidAVX() { return CreateLayer<VqnSigmoidAVX>(); }
VqnLayerPtr create_VqnSigmoidAVX512() { return CreateLayer<VqnSigmoidAVX512>(); }

std::span<const VqnLayerRow> SigmoidRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnSigmoid, {"Sigmoid"}},
      {VQNRUNNINGMODE_AVX, create_VqnSigmoidAVX, {"Sigmoid"}},
      {VQNRUNNINGMODE_AVX512, create_VqnSigmoidAVX512, {"Sigmoid"}},
  };
  return kRows;
}

namespace {

int Plain(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  return lanes::SigmoidKernel<lanes::Scalar>(in, out);
}

int Avx(const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out, int threads) {
  return VqnDevInfo::IsSupportFMAInner() ? VqnSigmoidAVXImpl::Forward_fma(&in, &out, threads)
                                         : VqnSigmoidAVXImpl::Forward_avx(&in, &out, threads);
}

int AvxInPlace(VqnBuffFp32Proxy& view, int threads) {
  return VqnDevInfo::IsSupportFMAInner() ? VqnSigmoidAVXImpl::ForwardInplace_fma(&view, threads)
                                         : VqnSigmoidAVXImpl::ForwardInplace_avx(&view, threads);
}

}  // namespace

int VqnSigmoid::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  return RunSameShape(*this, "vqn.VqnSigmoid", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, Plain);
}

int VqnSigmoid::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, "vqn.VqnSigmoid", VQN_FP32_NCHW, resource, prepare_only, tensors, Plain);
}

int VqnSigmoidAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnSigmoid::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(*this, "vqn.VqnSigmoidAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) { return Avx(in, out, cpu_thread_size); });
}

int VqnSigmoidAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnSigmoid::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(*this, "vqn.VqnSigmoidAVX", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto&, auto& view) { return AvxInPlace(view, cpu_thread_size); });
}

int VqnSigmoidAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnSigmoidAVX::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(
      *this, "vqn.VqnSigmoidAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, inputs, outputs,
      [this](auto& in, auto& out) { return VqnSigmoidAVX512Impl::Forward_avx512(&in, &out, cpu_thread_size); });
}

int VqnSigmoidAVX512::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnSigmoidAVX::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(
      *this, "vqn.VqnSigmoidAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, tensors,
      [this](auto&, auto& view) { return VqnSigmoidAVX512Impl::ForwardInplace_avx512(&view, cpu_thread_size); });
}

}  // namespace vqn
