/*
 * Loads the slope of a ReLU or ReLUX layer and applies the activation, out of place or in place.
 * Each Forward gives a shared same-shape helper a log tag, a data format and a lambda that runs
 * the kernel on the views. One class serves both type names, so layer_type travels to the kernel,
 * which picks the formula by it.
 */
#include "compute/vqn/layers/relu/relu.h"

#include <cstdlib>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/relu/relu_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnReLU() { return CreateLayer<VqnReLU>(); }
VqnLayerPtr create_VqnReLUAVX() { return CreateLayer<VqnReLUAVX>(); }
VqnLayerPtr create_VqnReLUAVX512() { return CreateLayer<VqnReLUAVX512>(); }
VqnLayerPtr create_VqnReLUINT8() { return CreateLayer<VqnReLUINT8, true>(); }

std::span<const VqnLayerRow> ReLURows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnReLU, {"ReLU", "ReLUX"}},
      {VQNRUNNINGMODE_AVX, create_VqnReLUAVX, {"ReLU", "ReLUX"}},
      {VQNRUNNINGMODE_AVX512, create_VqnReLUAVX512, {"ReLU", "ReLUX"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnReLUINT8, {"ReLU", "ReLUX"}},
  };
  return kRows;
}

int VqnReLU::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  // The same key holds the upper bound of a ReLUX layer. With a value of 6, ReLUX turns 8 into 6
  // and -3 into 0, while ReLU turns -3 into -18.
  const Json::Value& value = layer["layer_param"]["slope"];
  // A missing key reads as null, which is not numeric, so the layer is refused instead of keeping
  // slope 0.
  if (!value.isNumeric()) return VQN_ERR_MODEL_PARAM;
  slope = value.asFloat();
  return VQN_OK;
}

int VqnReLU::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // A description without the slope token is malformed, not a slope of 0.
  if (tokens.empty()) {
    VQN_LOGE("vqn.VqnReLU", "no slope for layer:%s", layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  // The slope is the first token the base loader leaves, and it is removed once read.
  slope = std::strtof(tokens.front().c_str(), nullptr);
  tokens.pop_front();
  return VQN_OK;
}

int VqnReLU::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  // The lambda passes the kernel's status back, since the kernel refuses a layer_type other than
  // ReLU or ReLUX.
  return RunSameShape(
      *this, "vqn.VqnReLU", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
      [this](auto& in, auto& out) { return lanes::ReluKernel<lanes::Scalar>(in, out, slope, layer_type.c_str()); });
}

int VqnReLU::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(
      *this, "vqn.VqnReLU", VQN_FP32_NCHW, resource, prepare_only, tensors,
      [this](auto& in, auto& out) { return lanes::ReluKernel<lanes::Scalar>(in, out, slope, layer_type.c_str()); });
}

int VqnReLUAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  // This test must come before any AVX2 code is reached, as such instructions fault on a CPU
  // without them.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnReLU::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(*this, "vqn.VqnReLUAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) {
                        return VqnReLUAVXImpl::Forward_avx(&in, &out, slope, layer_type.c_str(), cpu_thread_size);
                      });
}

int VqnReLUAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnReLU::ForwardInplace(resource, prepare_only, tensors);
  // The helper's callback receives two views, but the in-place kernel reads and writes through
  // one, so the first is ignored.
  return RunSameShapeInPlace(
      *this, "vqn.VqnReLUAVX", VQN_FP32_NCHW, resource, prepare_only, tensors, [this](auto&, auto& view) {
        return VqnReLUAVXImpl::ForwardInplace_avx(&view, slope, layer_type.c_str(), cpu_thread_size);
      });
}

int VqnReLUAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  // The fallback also changes the data format: the AVX class works on VQN_FP32_NCHW, not the X16
  // form requested below. It makes its own AVX2 check, so a call can go down two steps to the
  // plain kernel.
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnReLUAVX::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(*this, "vqn.VqnReLUAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) {
                        return VqnReLUAVX512Impl::Forward_avx512(&in, &out, slope, layer_type.c_str(), cpu_thread_size);
                      });
}

int VqnReLUAVX512::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnReLUAVX::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(
      *this, "vqn.VqnReLUAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, tensors, [this](auto&, auto& view) {
        return VqnReLUAVX512Impl::ForwardInplace_avx512(&view, slope, layer_type.c_str(), cpu_thread_size);
      });
}

}  // namespace vqn
