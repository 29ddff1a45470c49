/*
 * Loads, checks and runs group normalization in plain and AVX forms. LoadParamJson must succeed
 * before LoadBin, because the channel count it stores sizes the gamma and beta arrays. The Forward
 * and ForwardInplace methods pass a lambda around Apply to the same-shape runners, and Apply
 * checks the input against the loaded values and picks the kernel. The AVX class drops to the
 * plain methods when the CPU lacks AVX2.
 */
#include "compute/vqn/layers/layer_norm/group_norm.h"

#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/layer_norm/layer_norm_impl.h"
#include "compute/vqn/layers/layer_norm/layer_norm_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnGroupNorm() { return CreateLayer<VqnGroupNorm>(); }
VqnLayerPtr create_VqnGroupNormAVX() { return CreateLayer<VqnGroupNormAVX>(); }

std::span<const VqnLayerRow> GroupNormRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnGroupNorm, {"GroupNorm"}, kProfileCurrent},
      {VQNRUNNINGMODE_AVX, create_VqnGroupNormAVX, {"GroupNorm"}, kProfileCurrent},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnGroupNorm";
// 1 << 24 is 16,777,216 channels, which holds gamma and beta to 64 MiB of floats each.
constexpr int32_t kMaxChannels = 1 << 24;

}  // namespace

int VqnGroupNorm::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& p = layer["layer_param"];
  // isInt goes first so that asInt is reached only for a value that is an integer; a missing key
  // reads as null and fails here.
  if (!p["output_channel_cnt"].isInt() || p["output_channel_cnt"].asInt() < 1 ||
      p["output_channel_cnt"].asInt() > kMaxChannels)
    return VQN_ERR_MODEL_PARAM;
  output_channel_cnt = p["output_channel_cnt"].asInt();
  // Fields are stored as they pass, so a failure here leaves the new channel count in place beside
  // the old group and eps.
  if (!p["group"].isInt() || p["group"].asInt() < 1) return VQN_ERR_MODEL_PARAM;
  group = p["group"].asInt();
  // eps is optional: missing or null gives 1e-5, and text is refused.
  if (!p["eps"].isNull() && !p["eps"].isNumeric()) return VQN_ERR_MODEL_PARAM;
  eps = p["eps"].isNull() ? 1e-5f : p["eps"].asFloat();
  return VQN_OK;
}

// If gamma fails to read on a first load, beta stays null and Apply refuses to run.
int VqnGroupNorm::LoadBin(std::istream& weights) {
  gamma.reset(new float[output_channel_cnt]);
  int ret = ReadWeights<float>(weights, std::span(gamma.get(), output_channel_cnt), kTag);
  if (ret != VQN_OK) return ret;
  beta.reset(new float[output_channel_cnt]);
  return ReadWeights<float>(weights, std::span(beta.get(), output_channel_cnt), kTag);
}

// The match with output_channel_cnt keeps the per-channel reads of gamma and beta within their
// arrays. The remainder test needs the group of at least 1 that LoadParamJson enforces, as the
// default of 0 would divide by zero.
int VqnGroupNorm::Apply(const char* tag, bool vector, const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out) {
  // Groups must split the channels evenly, and every channel needs its weights.
  if (!gamma || !beta || in.c != output_channel_cnt || in.c % group != 0) {
    VQN_LOGE(tag, "%d channels in %d groups with %d weights, layer:%s", in.c, group, output_channel_cnt,
             layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  // The division is exact after the check above: 32 channels in 8 groups give 4 a group.
  int32_t per_group = in.c / group;
  if (vector)
    GroupNormAVX(&in, per_group, eps, gamma.get(), beta.get(), &out);
  else
    lanes::GroupNormKernel<lanes::Scalar>(in, out, per_group, eps, gamma.get(), beta.get());
  return VQN_OK;
}

int VqnGroupNorm::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  return RunSameShape(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) { return Apply(kTag, false, in, out); });
}

int VqnGroupNorm::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto& in, auto& out) { return Apply(kTag, false, in, out); });
}

int VqnGroupNormAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnGroupNorm::Forward(resource, prepare_only, inputs, outputs);
  return RunSameShape(*this, "vqn.VqnGroupNormAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) { return Apply("vqn.VqnGroupNormAVX", true, in, out); });
}

int VqnGroupNormAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnGroupNorm::ForwardInplace(resource, prepare_only, tensors);
  return RunSameShapeInPlace(*this, "vqn.VqnGroupNormAVX", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto& in, auto& out) { return Apply("vqn.VqnGroupNormAVX", true, in, out); });
}

}  // namespace vqn
