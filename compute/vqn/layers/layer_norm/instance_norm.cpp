/*
 * Registers and runs instance normalisation in a plain and an AVX2 form that share their
 * parameters, weights and checks. LoadParamJson has to come before LoadBin, because the flags and
 * the channel count it stores decide which arrays are read and how long they are. Forward and
 * ForwardInplace wrap Apply in a callback for the same-shape helpers; Apply checks the weights
 * against the channels and then picks the scalar or the AVX2 kernel.
 */
#include "compute/vqn/layers/layer_norm/instance_norm.h"

#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/layer_norm/layer_norm_impl.h"
#include "compute/vqn/layers/layer_norm/layer_norm_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnInstanceNorm() { return CreateLayer<VqnInstanceNorm>(); }
VqnLayerPtr create_VqnInstanceNormAVX() { return CreateLayer<VqnInstanceNormAVX>(); }

std::span<const VqnLayerRow> InstanceNormRows() {
  // Static storage keeps the rows alive after the return, since the span only points at them. Both
  // rows carry the same layer name and differ by running mode.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnInstanceNorm, {"InstanceNorm"}},
      {VQNRUNNINGMODE_AVX, create_VqnInstanceNormAVX, {"InstanceNorm"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnInstanceNorm";
// Bounds what LoadBin allocates: 1 << 24 floats are 64 MiB for each weight array.
constexpr int32_t kMaxChannels = 1 << 24;

}  // namespace

int VqnInstanceNorm::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& p = layer["layer_param"];
  // Checked before it is stored, because LoadBin uses it as an array length and a negative value
  // would turn into a huge size. Zero is accepted.
  if (!p["output_channel_cnt"].isInt() || p["output_channel_cnt"].asInt() < 0 ||
      p["output_channel_cnt"].asInt() > kMaxChannels)
    return VQN_ERR_MODEL_PARAM;
  output_channel_cnt = p["output_channel_cnt"].asInt();
  if (!p["has_gamma"].isInt()) return VQN_ERR_MODEL_PARAM;
  // Only the integer 1 switches a weight on, so 0 or 2 both mean off, while a missing field is an
  // error.
  has_gamma = p["has_gamma"].asInt() == 1;
  if (!p["has_beta"].isInt()) return VQN_ERR_MODEL_PARAM;
  has_beta = p["has_beta"].asInt() == 1;
  if (!p["eps"].isNull() && !p["eps"].isNumeric()) return VQN_ERR_MODEL_PARAM;
  // The kernel adds eps to the variance under the square root. A constant plane has variance 0, so
  // the default gives a finite factor of about 316 instead of a division by zero.
  eps = p["eps"].isNull() ? 1e-5f : p["eps"].asFloat();
  return VQN_OK;
}

int VqnInstanceNorm::LoadBin(std::istream& weights) {
  if (has_gamma) {
    gamma.reset(new float[output_channel_cnt]);
    int ret = ReadWeights<float>(weights, std::span(gamma.get(), output_channel_cnt), kTag);
    if (ret != VQN_OK) return ret;
  }
  if (has_beta) {
    beta.reset(new float[output_channel_cnt]);
    return ReadWeights<float>(weights, std::span(beta.get(), output_channel_cnt), kTag);
  }
  return VQN_OK;
}

int VqnInstanceNorm::CheckChannels(int32_t channels, const char* tag) const {
  // A flag that is set while its array is null means LoadBin has not supplied that weight.
  bool loaded = (!has_gamma || gamma) && (!has_beta || beta);
  // The kernel reads one weight for each channel, so 64 weights serve 32 channels but not 65.
  // Without gamma and beta the stored count does not matter.
  if (loaded && (!(has_gamma || has_beta) || channels <= output_channel_cnt)) return VQN_OK;
  VQN_LOGE(tag, "%d weights for %d channels, layer:%s", output_channel_cnt, channels, layer_name.c_str());
  return VQN_ERR_INVALID_PARAM;
}

int VqnInstanceNorm::Apply(const char* tag, bool vector, const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out) {
  int ret = CheckChannels(out.c, tag);
  if (ret != VQN_OK) return ret;
  // A null pointer makes the kernel use 1 for the scale or 0 for the shift, so either weight can
  // be absent on its own.
  const float* g = has_gamma ? gamma.get() : nullptr;
  const float* b = has_beta ? beta.get() : nullptr;
  if (vector)
    NormAVX(&in, eps, g, b, &out);
  else
    lanes::InstanceNormKernel<lanes::Scalar>(in, out, eps, g, b);
  return VQN_OK;
}

int VqnInstanceNorm::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  return RunSameShape(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) { return Apply(kTag, false, in, out); });
}

int VqnInstanceNorm::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  // Input and output may share memory because the kernel finishes the mean and variance of a plane
  // before its first store, and then loads each value before overwriting it.
  return RunSameShapeInPlace(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto& in, auto& out) { return Apply(kTag, false, in, out); });
}

int VqnInstanceNormAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                VqnTensorList& outputs) {
  // The qualified call bypasses virtual dispatch; a bare Forward would land here again and recurse
  // without end.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnInstanceNorm::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(*this, "vqn.VqnInstanceNormAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) { return Apply("vqn.VqnInstanceNormAVX", true, in, out); });
}

int VqnInstanceNormAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnInstanceNorm::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(*this, "vqn.VqnInstanceNormAVX", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto& in, auto& out) { return Apply("vqn.VqnInstanceNormAVX", true, in, out); });
}

}  // namespace vqn
