/*
 * Turns a batch norm with stored statistics into a multiply and an add per channel, and leaves
 * running it to an inner scale layer. The parameters give the channel count and eps, LoadBin reads
 * the means and variances, and InitInnerScale computes the factors from them. Until LoadBin has
 * succeeded once there is no inner layer, and running, syncing and resource queries return
 * VQN_ERR_INTERNAL. The AVX and AVX-512 classes differ in which scale layer they create.
 */
#include "compute/vqn/layers/batch_norm/torch_bn.h"

#include <cmath>
#include <cstdlib>
#include <span>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"

namespace vqn {

VqnLayerPtr create_VqnTorchBn() { return CreateLayer<VqnTorchBn>(); }
VqnLayerPtr create_VqnTorchBnAVX() { return CreateLayer<VqnTorchBnAVX>(); }
VqnLayerPtr create_VqnTorchBnAVX512() { return CreateLayer<VqnTorchBnAVX512>(); }

namespace {

constexpr const char* kTag = "vqn.VqnTorchBn";
// The count sizes the weight arrays, so it is bounded before anything is allocated.
constexpr long kMaxChannels = 1 << 24;

// Takes a long so that a parsed number is checked before it is narrowed: where long has 64 bits,
// 4294967297 would otherwise become 1 channel.
bool ValidChannels(long channels) { return channels >= 1 && channels <= kMaxChannels; }

}  // namespace

int VqnTorchBn::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param["input_channel"].isInt() || !ValidChannels(param["input_channel"].asInt())) return VQN_ERR_MODEL_PARAM;
  input_channel = param["input_channel"].asInt();
  const Json::Value& value = param["eps"];
  // A missing eps sets the default again, so a value from an earlier load does not survive. One
  // that is present must be a number.
  if (value.isNull()) {
    eps = 1e-5f;
  } else {
    if (!value.isNumeric()) return VQN_ERR_MODEL_PARAM;
    eps = value.asFloat();
  }
  return VQN_OK;
}

int VqnTorchBn::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // The channel count, then a token the line form carries for eps, which it does not change.
  if (tokens.size() < 2) return VQN_ERR_MODEL_PARAM;
  // A token that is not a number reads as 0, which ValidChannels refuses.
  long channels = std::strtol(tokens.front().c_str(), nullptr, 10);
  tokens.pop_front();
  tokens.pop_front();
  if (!ValidChannels(channels)) {
    VQN_LOGE(kTag, "input_channel %ld is invalid, layer:%s", channels, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  input_channel = static_cast<int32_t>(channels);
  return VQN_OK;
}

// Needs the parameters first, since input_channel sizes both arrays and both reads. The inner
// layer is set up only when both reads succeeded, so a short file leaves a new layer without one,
// and Forward then refuses to run.
int VqnTorchBn::LoadBin(std::istream& weights) {
  mean.reset(new float[input_channel]);
  variance.reset(new float[input_channel]);
  int ret = ReadWeights<float>(weights, std::span(mean.get(), input_channel), kTag);
  if (ret == VQN_OK) ret = ReadWeights<float>(weights, std::span(variance.get(), input_channel), kTag);
  return ret != VQN_OK ? ret : InitInnerScale();
}

// An existing inner layer is kept, so loading weights again refreshes its factors instead of
// replacing the object.
int VqnTorchBn::CreateInnerScale() {
  if (!inner_scale) inner_scale = std::make_shared<VqnScale>();
  return VQN_OK;
}

// InitInnerScale reaches this through a virtual call, so the form of the scale is the only thing
// this class has to change.
int VqnTorchBnAVX::CreateInnerScale() {
  if (!inner_scale) inner_scale = std::make_shared<VqnScaleAVX>();
  return VQN_OK;
}

int VqnTorchBnAVX512::CreateInnerScale() {
  if (!inner_scale) inner_scale = std::make_shared<VqnScaleAVX512>();
  return VQN_OK;
}

// Rewrites (x − mean) / deviation as x * scale + bias, so no division is left for the run. With
// mean 6, variance 4 and a negligible eps the deviation is 2, the scale 0.5 and the bias −3; x =
// 10 then gives 5 − 3 = 2, the same as (10 − 6) / 2.
int VqnTorchBn::InitInnerScale() {
  int ret = CreateInnerScale();
  if (ret != VQN_OK) return ret;
  inner_scale->layer_name = layer_name + "_scale";
  inner_scale->owner_net = owner_net;
  // The inner layer never goes through its own loaders here; these fields stand in for them, so
  // the count, the bias switch and both arrays must agree.
  inner_scale->input_channel_cnt = input_channel;
  inner_scale->scale_bias = true;
  inner_scale->scale_weights.reset(new float[input_channel]);
  inner_scale->bias_weights.reset(new float[input_channel]);
  for (int32_t i = 0; i < input_channel; ++i) {
    float deviation = std::sqrt(variance[i] + eps);
    inner_scale->scale_weights[i] = 1.0f / deviation;
    inner_scale->bias_weights[i] = -mean[i] / deviation;
  }
  return VQN_OK;
}

int VqnTorchBn::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  if (!inner_scale) {
    VQN_LOGE(kTag, "the inner scale is nullptr");
    return VQN_ERR_INTERNAL;
  }
  return inner_scale->Forward(resource, prepare_only, inputs, outputs);
}

int VqnTorchBn::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!inner_scale) {
    VQN_LOGE(kTag, "the inner scale is nullptr");
    return VQN_ERR_INTERNAL;
  }
  return inner_scale->ForwardInplace(resource, prepare_only, tensors);
}

// With no inner layer there is nothing to clear, so this succeeds where the running methods fail.
int VqnTorchBn::Clear() { return inner_scale ? inner_scale->Clear() : VQN_OK; }

int VqnTorchBn::SyncParamToDev() {
  if (!inner_scale) {
    VQN_LOGE(kTag, "the inner scale is nullptr");
    return VQN_ERR_INTERNAL;
  }
  // Passed on again, because this layer's owner may have been set or changed since LoadBin copied
  // it.
  inner_scale->owner_net = owner_net;
  return inner_scale->SyncParamToDev();
}

// The inner layer does the work, so its requirement is reported as this layer's own.
int VqnTorchBn::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                           VqnTensorList& outputs, bool in_place,
                                           VqnCalcResourceRequirement& requirement) {
  if (!inner_scale) {
    VQN_LOGE(kTag, "the inner scale is nullptr");
    return VQN_ERR_INTERNAL;
  }
  int ret = inner_scale->GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK) VQN_LOGE(kTag, "get resource");
  return ret;
}

}  // namespace vqn
