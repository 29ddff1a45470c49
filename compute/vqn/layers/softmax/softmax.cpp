#include "compute/vqn/layers/softmax/softmax.h"

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/softmax/softmax_impl.h"
#include "compute/vqn/layers/softmax/softmax_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnSoftmax() { return CreateLayer<VqnSoftmax>(); }
VqnLayerPtr create_VqnSoftmaxAVX() { return CreateLayer<VqnSoftmaxAVX>(); }
VqnLayerPtr create_VqnSoftmaxAVX512() { return CreateLayer<VqnSoftmaxAVX512>(); }
VqnLayerPtr create_VqnSoftmaxAVXNc4hw4() { return CreateLayer<VqnSoftmaxAVXNc4hw4>(); }

std::span<const VqnLayerRow> SoftmaxRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnSoftmax, {"Softmax"}},
      {VQNRUNNINGMODE_AVX, create_VqnSoftmaxAVX, {"Softmax"}},
      {VQNRUNNINGMODE_AVX512, create_VqnSoftmaxAVX512, {"Softmax"}},
      {VQNRUNNINGMODE_AVX_NC4HW4, create_VqnSoftmaxAVXNc4hw4, {"Softmax"}},
  };
  return kRows;
}

namespace {

constexpr size_t kOwnTokens = 3;

int Plain(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  return lanes::SoftmaxKernel<lanes::Scalar>(in, out, false);
}

}  // namespace

int VqnSoftmax::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& value = layer["layer_param"]["approximate"];
  if (!value.isNull() && !value.isBool()) return VQN_ERR_MODEL_PARAM;
  approximate = value.asBool();
  return VQN_OK;
}

int VqnSoftmax::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != kOwnTokens) {
    VQN_LOGE("vqn.VqnSoftmax", "param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  tokens.clear();
  approximate = false;
  return VQN_OK;
}

int VqnSoftmax::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  return RunSameShape(*this, "vqn.VqnSoftmax", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, Plain);
}

int VqnSoftmax::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, "vqn.VqnSoftmax", VQN_FP32_NCHW, resource, prepare_only, tensors, Plain);
}

int VqnSoftmaxAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnSoftmax::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(
      *this, "vqn.VqnSoftmaxAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
      [this](auto& in, auto& out) { return VqnSoftmaxAVXImpl::Forward_avx(&in, &out, approximate, cpu_thread_size); });
}

int VqnSoftmaxAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnSoftmax::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(
      *this, "vqn.VqnSoftmaxAVX", VQN_FP32_NCHW, resource, prepare_only, tensors,
      [this](auto&, auto& view) { return VqnSoftmaxAVXImpl::ForwardInplace_avx(&view, approximate, cpu_thread_size); });
}

int VqnSoftmaxAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnSoftmaxAVX::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(*this, "vqn.VqnSoftmaxAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) {
                        return VqnSoftmaxAVX512Impl::Forward_avx512(&in, &out, approximate, cpu_thread_size);
                      });
}

int VqnSoftmaxAVX512::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnSoftmaxAVX::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(*this, "vqn.VqnSoftmaxAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, tensors,
                             [this](auto&, auto& view) {
                               return VqnSoftmaxAVX512Impl::ForwardInplace_avx512(&view, approximate, cpu_thread_size);
                             });
}

int VqnSoftmaxAVXNc4hw4::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnSoftmax::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape<VqnBuffFp32Nc4hw4Proxy>(
      *this, "vqn.VqnSoftmaxAVXNc4hw4", VQN_FP32_NC4HW4, resource, prepare_only, inputs, outputs,
      [this](auto& in, auto& out) { return kernel_.Forward_avx(&in, &out, approximate); });
}

int VqnSoftmaxAVXNc4hw4::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnSoftmax::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(*this, "vqn.VqnSoftmaxAVXNc4hw4", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto&, auto& view) { return kernel_.ForwardInplace_avx(&view, approximate); });
}

}  // namespace vqn
