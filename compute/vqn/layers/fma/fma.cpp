/*
 * Multiplies each tensor element by its own weight and adds a second one. Loading the parameters
 * fixes `total`, from which LoadBin sizes both arrays, so parameters must be loaded before
 * weights. Every forward pass goes through a same-shape helper whose callback compares the element
 * count with the weights before a kernel indexes them. The AVX class shares the loading and the
 * check, and falls back to the plain class on a CPU without AVX2.
 */
#include "compute/vqn/layers/fma/fma.h"

#include <cstdlib>
#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/fma/fma_impl.h"
#include "compute/vqn/layers/fma/fma_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnFma() { return CreateLayer<VqnFma>(); }
VqnLayerPtr create_VqnFmaAVX() { return CreateLayer<VqnFmaAVX>(); }

std::span<const VqnLayerRow> FmaRows() {
  // Static storage is needed because the returned span only points at the rows.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnFma, {"Fma"}},
      {VQNRUNNINGMODE_AVX, create_VqnFmaAVX, {"Fma"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnFma";
// 268435456 entries: this fits an int32_t, and each of the two float arrays then takes at most 1
// GiB.
constexpr long kMaxTotal = 1L << 28;

int Plain(const VqnFma& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  // Addends go first and multipliers last; both are float pointers, so swapping them would still
  // compile.
  lanes::FmaKernel<lanes::Scalar>(layer.addends.data(), in, out, layer.multipliers.data());
  return VQN_OK;
}

}  // namespace

int VqnFma::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& value = layer["layer_param"]["total"];
  // isInt is tested first because asInt throws on a value it cannot convert; a missing "total"
  // reads as null and is refused too.
  if (!value.isInt() || value.asInt() < 1 || value.asInt() > kMaxTotal) return VQN_ERR_MODEL_PARAM;
  total = value.asInt();
  return VQN_OK;
}

int VqnFma::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.empty()) return VQN_ERR_MODEL_PARAM;
  // Text without a leading number gives 0, which the lower bound refuses; an overflowing number is
  // clamped by strtol to a limit of long.
  long count = std::strtol(tokens.front().c_str(), nullptr, 10);
  tokens.pop_front();
  if (count < 1 || count > kMaxTotal) {
    VQN_LOGE(kTag, "total %ld is invalid, layer:%s", count, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  total = static_cast<int32_t>(count);
  return VQN_OK;
}

int VqnFma::LoadBin(std::istream& weights) {
  // The stream holds all multipliers before the first addend, so the two reads cannot be swapped.
  multipliers.assign(total, 0.0f);
  int ret = ReadWeights<float>(weights, std::span(multipliers), kTag);
  if (ret != VQN_OK) return ret;
  addends.assign(total, 0.0f);
  return ReadWeights<float>(weights, std::span(addends), kTag);
}

int VqnFma::CheckTotal(int32_t n, int32_t c, int32_t h, int32_t w, const char* tag) const {
  // Widening n first keeps the whole product in 64 bits. Weights for 1×3×4×4 (48) refuse a batch
  // of 2 (96), but any other shape of 48 elements passes.
  int64_t elements = int64_t{n} * c * h * w;
  if (elements == total && multipliers.size() == static_cast<size_t>(total) &&
      addends.size() == static_cast<size_t>(total))
    return VQN_OK;
  VQN_LOGE(tag, "%d weights for %lld elements, layer:%s", total, static_cast<long long>(elements), layer_name.c_str());
  return VQN_ERR_INVALID_PARAM;
}

int VqnFma::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  return RunSameShape(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
    // The shape of `out` is checked because the kernel takes its loop bounds and weight index from
    // it.
    int ret = CheckTotal(out.n, out.c, out.h, out.w, kTag);
    return ret != VQN_OK ? ret : Plain(*this, in, out);
  });
}

int VqnFma::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, tensors, [&](auto& in, auto& out) {
    int ret = CheckTotal(out.n, out.c, out.h, out.w, kTag);
    return ret != VQN_OK ? ret : Plain(*this, in, out);
  });
}

int VqnFmaAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnFma::Forward(resource, prepare_only, inputs, outputs);
  constexpr const char* tag = "vqn.VqnFmaAVX";
  return RunSameShape(*this, tag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
    int ret = CheckTotal(out.n, out.c, out.h, out.w, tag);
    if (ret == VQN_OK) FmaAVX(addends.data(), &in, &out, multipliers.data());
    return ret;
  });
}

int VqnFmaAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnFma::ForwardInplace(resource, prepare_only, tensors);
  constexpr const char* tag = "vqn.VqnFmaAVX";
  // Only the second view is used, as source and target at once; the kernel loads each element
  // before storing to the same place.
  return RunSameShapeInPlace(*this, tag, VQN_FP32_NCHW, resource, prepare_only, tensors, [&](auto&, auto& view) {
    int ret = CheckTotal(view.n, view.c, view.h, view.w, tag);
    if (ret == VQN_OK) FmaAVXInplace(addends.data(), &view, multipliers.data());
    return ret;
  });
}

}  // namespace vqn
