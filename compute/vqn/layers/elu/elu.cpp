/*
 * Runs three elementwise activations on planar floats and lists them for the layer table. A layer
 * first loads its parameters (ELU alone has one, `alpha`), then each run hands a small element
 * function to RunSameShape or RunSameShapeInPlace, which deal with the tensors and call it back
 * with an input and an output view. The AVX form of ELU shares the loading and changes just the
 * kernel, going back to the plain one when the processor lacks AVX2.
 */
#include "compute/vqn/layers/elu/elu.h"

#include <cstdlib>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/elu/elu_impl.h"
#include "compute/vqn/layers/elu/elu_kernel.h"

namespace vqn {

VqnLayerPtr create_VQNELU() { return CreateLayer<VQNELU>(); }
VqnLayerPtr create_VQNELUAVX() { return CreateLayer<VQNELUAVX>(); }
VqnLayerPtr create_VqnHSigmoid() { return CreateLayer<VqnHSigmoid>(); }
VqnLayerPtr create_VqnHSwish() { return CreateLayer<VqnHSwish>(); }

std::span<const VqnLayerRow> EluRows() {
  // Static, because the returned span points into the table and must outlive the call.
  static constexpr VqnLayerRow kRows[] = {
      // The teacher client's older build has no ELU.
      {VQNRUNNINGMODE_C, create_VQNELU, {"ELU"}, kProfileCurrent},
      {VQNRUNNINGMODE_AVX, create_VQNELUAVX, {"ELU"}, kProfileCurrent},
      {VQNRUNNINGMODE_C, create_VqnHSigmoid, {"HSigmoid"}},
      {VQNRUNNINGMODE_C, create_VqnHSwish, {"HSwish"}},
  };
  return kRows;
}

namespace {

// For x = 1 this gives (1 + 3) / 6 ≈ 0.667; from −3 down it is 0 and from 3 up it is 1.
int HSigmoidRows(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  lanes::MapRows<lanes::Scalar>(in, out, []<typename M>(typename M::V x, int) { return lanes::HardSigmoid<M>(x); });
  return VQN_OK;
}

// The hard sigmoid acts as a gate on x: 1 gives about 0.667, −1 gives −1 · 2 / 6 ≈ −0.333, and
// from 3 up x passes unchanged.
int HSwishRows(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  lanes::MapRows<lanes::Scalar>(in, out,
                                []<typename M>(typename M::V x, int) { return M::Mul(x, lanes::HardSigmoid<M>(x)); });
  return VQN_OK;
}

}  // namespace

int VQNELU::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& value = layer["layer_param"]["alpha"];
  // A missing alpha reads as a null value, which is not numeric, so it is refused here and the old
  // value stays.
  if (!value.isNumeric()) return VQN_ERR_MODEL_PARAM;
  alpha = value.asFloat();
  return VQN_OK;
}

int VQNELU::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // The base class has taken its own tokens by now, so the front one is alpha. Later tokens are
  // left in the list.
  if (tokens.empty()) return VQN_ERR_MODEL_PARAM;
  alpha = static_cast<float>(std::atof(tokens.front().c_str()));
  tokens.pop_front();
  return VQN_OK;
}

int VQNELU::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  return RunSameShape(*this, "vqn.VQNELU", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) {
                        // Alpha is read through `this` at each run. With alpha 1, x = −1 gives
                        // e^−1 − 1 ≈ −0.632; with alpha 0 the kernel becomes a rectifier.
                        lanes::EluKernel<lanes::Scalar>(in, out, alpha);
                        return VQN_OK;
                      });
}

int VQNELU::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, "vqn.VQNELU", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto& in, auto& out) {
                               lanes::EluKernel<lanes::Scalar>(in, out, alpha);
                               return VQN_OK;
                             });
}

int VQNELUAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  // The qualified name calls the plain version directly; an unqualified call would come back here
  // and recurse.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VQNELU::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(
      *this, "vqn.VQNELUAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
      [this](auto& in, auto& out) { return VQNELUAVXImpl::Forward_avx(&in, &out, alpha, cpu_thread_size); });
}

int VQNELUAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VQNELU::ForwardInplace(resource, prepare_only, tensors);
  // The first view is ignored: the kernel takes `view` as both source and destination.
  return RunSameShapeInPlace(
      *this, "vqn.VQNELUAVX", VQN_FP32_NCHW, resource, prepare_only, tensors,
      [this](auto&, auto& view) { return VQNELUAVXImpl::ForwardInplace_avx(&view, alpha, cpu_thread_size); });
}

int VqnHSigmoid::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                         VqnTensorList& outputs) {
  return RunSameShape(*this, "vqn.VqnHSigmoid", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, HSigmoidRows);
}

int VqnHSigmoid::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, "vqn.VqnHSigmoid", VQN_FP32_NCHW, resource, prepare_only, tensors, HSigmoidRows);
}

int VqnHSwish::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  return RunSameShape(*this, "vqn.VqnHSwish", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, HSwishRows);
}

int VqnHSwish::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, "vqn.VqnHSwish", VQN_FP32_NCHW, resource, prepare_only, tensors, HSwishRows);
}

}  // namespace vqn
