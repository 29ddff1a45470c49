/*
 * Applies one of four math functions to each element of a planar float tensor. Loading stores
 * `op_type` without judging its range; each run checks it through KnownOp before any tensor work,
 * then picks a function by it. The plain class calls the C library, while the AVX class indexes a
 * table of vector kernels when the processor has AVX2.
 */
#include "compute/vqn/layers/esf/esf.h"

#include <math.h>

#include <cstdlib>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/math/map_elements.h"

namespace vqn {

VqnLayerPtr create_VQNESF() { return CreateLayer<VQNESF>(); }
VqnLayerPtr create_VQNESFAVX() { return CreateLayer<VQNESFAVX>(); }

std::span<const VqnLayerRow> EsfRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VQNESF, {"ESF"}, kProfileCurrent},
      {VQNRUNNINGMODE_AVX, create_VQNESFAVX, {"ESF"}, kProfileCurrent},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VQNESF";

// The function is a template argument, so the choice is made once per run and not for each
// element.
template <float (*kFunction)(float)>
int Plain(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  lanes::MapRows<lanes::Scalar>(in, out, []<typename M>(typename M::V x, int) { return kFunction(x); });
  return VQN_OK;
}

int PlainOp(int32_t op, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  switch (op) {
    case VQNESF::kCosine:
      return Plain<::cosf>(in, out);
    case VQNESF::kSine:
      return Plain<::sinf>(in, out);
    case VQNESF::kArcTangent:
      return Plain<::atanf>(in, out);
    // KnownOp has let through 0 to 3 alone, so what reaches this branch is the logarithm.
    default:
      return Plain<::logf>(in, out);
  }
}

}  // namespace

int VQNESF::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject() || !param["op_type"].isInt()) return VQN_ERR_MODEL_PARAM;
  op_type = param["op_type"].asInt();
  return VQN_OK;
}

int VQNESF::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // Exactly one token may remain once the base class has taken its own.
  if (tokens.size() != 1) return VQN_ERR_MODEL_PARAM;
  char* end = nullptr;
  long op = std::strtol(tokens.front().c_str(), &end, 10);
  // Text with no digits or with a tail, such as "2x", is refused, as is a number that op_type
  // could not hold.
  if (end == tokens.front().c_str() || *end != '\0' || op < INT32_MIN || op > INT32_MAX) return VQN_ERR_MODEL_PARAM;
  op_type = static_cast<int32_t>(op);
  tokens.pop_front();
  return VQN_OK;
}

bool VQNESF::KnownOp(const char* tag) const {
  // This also guards the kernel table in Forward_avx, which is indexed with no further check. An
  // op_type of 4 stops here.
  if (op_type >= kCosine && op_type <= kLogarithm) return true;
  VQN_LOGE(tag, "not support op_type[%d].", op_type);
  return false;
}

int VQNESF::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  if (!KnownOp(kTag)) return VQN_ERR_NOT_SUPPORTED;
  return RunSameShape(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) { return PlainOp(op_type, in, out); });
}

// VQNESFAVX does not override this, so its in-place runs use the C library functions too.
int VQNESF::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!KnownOp(kTag)) return VQN_ERR_NOT_SUPPORTED;
  return RunSameShapeInPlace(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto& in, auto& out) { return PlainOp(op_type, in, out); });
}

int VQNESFAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VQNESF::Forward(resource, prepare_only, inputs, outputs);
  return Forward_avx(resource, prepare_only, inputs, outputs);
}

// Does not test the processor itself; a direct caller must know that AVX2 is there.
int VQNESFAVX::Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  constexpr const char* kAvxTag = "vqn.VQNESFAVX";
  if (!KnownOp(kAvxTag)) return VQN_ERR_NOT_SUPPORTED;
  return RunSameShape(*this, kAvxTag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out) {
                        using Kernel = void (*)(const VqnBuffFp32Proxy*, VqnBuffFp32Proxy*, int);
                        // The order must follow the enum Op, because op_type is the index: ESF_VAZ
                        // stands in the cosine's place, 0.
                        static constexpr Kernel kKernels[] = {ESF_VAZ, ESF_SIN, ESF_ATAN, ESF_LOG};
                        kKernels[op_type](&in, &out, cpu_thread_size);
                        return VQN_OK;
                      });
}

}  // namespace vqn
