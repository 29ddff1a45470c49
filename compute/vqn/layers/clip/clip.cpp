/*
 * Clamps tensors between two bounds, on the widest instruction set the CPU offers. Each vector
 * class tests the CPU on each call and otherwise hands over to its parent, so a call can step from
 * AVX-512 to AVX to the plain form. The RunSameShape helpers allocate, deal with the preparation
 * pass and build the views; the lambdas here only pass those views and the loaded bounds to a
 * kernel.
 */
#include "compute/vqn/layers/clip/clip.h"

#include <cstdlib>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/clip/clip_impl.h"
#include "compute/vqn/layers/clip/clip_kernel.h"
#include "compute/vqn/layers/common/same_shape.h"

namespace vqn {

VqnLayerPtr create_VqnClip() { return CreateLayer<VqnClip>(); }
VqnLayerPtr create_VqnClipAVX() { return CreateLayer<VqnClipAVX>(); }
VqnLayerPtr create_VqnClipAVX512() { return CreateLayer<VqnClipAVX512>(); }

std::span<const VqnLayerRow> ClipRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnClip, {"Clip"}},
      {VQNRUNNINGMODE_AVX, create_VqnClipAVX, {"Clip"}},
      {VQNRUNNINGMODE_AVX512, create_VqnClipAVX512, {"Clip"}},
  };
  return kRows;
}

// Both bounds must be present and numeric. They are tested before either is stored, so a failed
// load leaves lower and upper as they were. A missing "layer_param" reads as null and fails the
// same test.
int VqnClip::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param["min"].isNumeric() || !param["max"].isNumeric()) return VQN_ERR_MODEL_PARAM;
  lower = param["min"].asFloat();
  upper = param["max"].asFloat();
  return VQN_OK;
}

// Exactly two tokens must be left after the base class's load, lower bound first. strtol stops at
// a decimal point, so "2.5" gives 2; fractional bounds need the JSON form.
int VqnClip::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 2) {
    VQN_LOGE("vqn.VqnClip", "param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  lower = static_cast<float>(std::strtol(tokens[0].c_str(), nullptr, 10));
  upper = static_cast<float>(std::strtol(tokens[1].c_str(), nullptr, 10));
  // Both tokens are used up, so the caller gets back an empty list.
  tokens.clear();
  return VQN_OK;
}

// The lambda reads the bounds through this at run time, so a later load takes effect on the next
// call. The upper bound is applied last: with lower 5 and upper 2, every number becomes 2.
int VqnClip::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  return RunSameShape(*this, "vqn.VqnClip", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) {
                        lanes::ClipKernel<lanes::Scalar>(in, out, lower, upper);
                        return VQN_OK;
                      });
}

// Both views cover the same memory. That works because each result depends only on the element it
// replaces.
int VqnClip::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, "vqn.VqnClip", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto& in, auto& out) {
                               lanes::ClipKernel<lanes::Scalar>(in, out, lower, upper);
                               return VQN_OK;
                             });
}

int VqnClipAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  // The qualified name calls the plain version directly; a virtual call would come back to this
  // method and recurse without end.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnClip::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(*this, "vqn.VqnClipAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) {
                        // The AVX functions take upper before lower, the reverse of ClipKernel.
                        // Both are floats, so a swapped pair would compile and clamp wrongly.
                        ClipAVX(upper, lower, &in, &out, cpu_thread_size);
                        return VQN_OK;
                      });
}

int VqnClipAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnClip::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(*this, "vqn.VqnClipAVX", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto&, auto& view) {
                               ClipAVXInplace(upper, lower, &view, cpu_thread_size);
                               return VQN_OK;
                             });
}

// This path asks for VQN_FP32_NCHW_X16 buffers, while the fallback asks for VQN_FP32_NCHW, so the
// CPU test must come before any data is generated.
int VqnClipAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnClipAVX::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(*this, "vqn.VqnClipAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) {
                        ClipAVX512(upper, lower, &in, &out, cpu_thread_size);
                        return VQN_OK;
                      });
}

int VqnClipAVX512::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnClipAVX::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(*this, "vqn.VqnClipAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, tensors,
                             [this](auto&, auto& view) {
                               ClipAVX512Inplace(upper, lower, &view, cpu_thread_size);
                               return VQN_OK;
                             });
}

}  // namespace vqn
