/*
 * Chains a smoothing layer and a filter layer into one: the smoothed plane lands in inner_blobs
 * and is then filtered into the output. Both inner layers are created while the JSON parameters
 * load, so that step must come before LoadBin and Forward, which refuse to run without them. The
 * smoothing weights arrive as input 1 on every call. Frames are carried from call to call inside
 * the smoothing layer, so ClearCalcCache has to reach it.
 */
#include "compute/vqn/layers/frame_smooth/frame_smooth_fn.h"

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnFrameSmoothFN() { return CreateLayer<VqnFrameSmoothFN>(); }
VqnLayerPtr create_VqnFrameSmoothFNAVX() { return CreateLayer<VqnFrameSmoothFNAVX>(); }

std::span<const VqnLayerRow> FrameSmoothFNRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnFrameSmoothFN, {"FrameSmoothfn"}},
      {VQNRUNNINGMODE_AVX, create_VqnFrameSmoothFNAVX, {"FrameSmoothfn"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnFrameSmoothFN";
constexpr const char* kAvxTag = "vqn.VqnFrameSmoothFNAVX";

}  // namespace

int VqnFrameSmoothFN::CreateHelperFrameSmooth(std::shared_ptr<VqnFrameSmooth>& layer) {
  layer = std::make_shared<VqnFrameSmooth>();
  return VQN_OK;
}

int VqnFrameSmoothFN::CreateHelperFilterNorm(std::shared_ptr<VqnFilterNorm>& layer) {
  layer = std::make_shared<VqnFilterNorm>();
  return VQN_OK;
}

int VqnFrameSmoothFN::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  CreateHelperFrameSmooth(inner_smooth);
  inner_smooth->layer_type = "FrameSmooth";
  // Both inner layers parse this layer's own JSON object, so frame_len is taken from the same
  // layer_param.
  if ((ret = inner_smooth->LoadParamJson(layer, true)) != VQN_OK) {
    VQN_LOGE(kTag, "load _framesmooth param failed");
    return ret;
  }
  inner_smooth->layer_name = layer_name + "_framesmooth";
  CreateHelperFilterNorm(inner_norm);
  inner_norm->layer_type = "FilterNorm";
  if ((ret = inner_norm->LoadParamJson(layer, true)) != VQN_OK) {
    VQN_LOGE(kTag, "load _filter param failed");
    return ret;
  }
  inner_norm->layer_name = layer_name + "_filternorm";
  return VQN_OK;
}

// Ends in an error even when the base part loads, so the inner layers can only come from the JSON
// form.
int VqnFrameSmoothFN::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  VQN_LOGE(kTag, "the line form is not supported");
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnFrameSmoothFN::LoadBin(std::istream& stream) {
  if (!inner_smooth || !inner_norm) {
    VQN_LOGE(kTag, "layer_param was not loaded");
    return VQN_ERR_NOT_SUPPORTED;
  }
  inner_smooth->owner_net = owner_net;
  // Both inner layers read from one stream, each starting where the one before stopped, so this
  // order is part of the weight format.
  int ret = inner_smooth->LoadBin(stream);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "load _framesmooth bin failed");
    return ret;
  }
  inner_norm->owner_net = owner_net;
  if ((ret = inner_norm->LoadBin(stream)) != VQN_OK) {
    VQN_LOGE(kTag, "load filternorm bin failed");
    return ret;
  }
  return VQN_OK;
}

int VqnFrameSmoothFN::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  // The channel count is fixed at 1, in line with the smoothing layer's rule of one input channel.
  dimension = {inputs[0]->n, 1, inputs[0]->h, inputs[0]->w};
  return VQN_OK;
}

int VqnFrameSmoothFN::ClearCalcCache() {
  // Only the smoothing layer holds frames of earlier calls; the null test allows a call before the
  // parameters are loaded.
  if (inner_smooth) inner_smooth->ClearCalcCache();
  return VqnLayer::ClearCalcCache();
}

int VqnFrameSmoothFN::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnFrameSmoothFN::Run(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  if (!inner_smooth || !inner_norm) {
    VQN_LOGE(tag, "layer_param was not loaded");
    return VQN_ERR_NOT_SUPPORTED;
  }
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  int ret = GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  // The smoothed plane is made on the first call that needs it; a preparation pass makes it anew.
  if (prepare_only || inner_blobs.size() != 1) inner_blobs = {std::make_shared<VqnTensor>()};
  // Preparation stops before the inner layers, so it adds no frame to the history.
  if (prepare_only) return VQN_OK;
  // The whole input list is passed on, since the smoothing layer takes its weights from input 1
  // and checks that itself. The frame enters the history here, so if the filter below fails,
  // repeating the call would count the same frame twice.
  if ((ret = inner_smooth->Forward(resource, false, inputs, inner_blobs)) != VQN_OK) {
    VQN_LOGE(tag, "forward framesmooth failed");
    return ret;
  }
  if ((ret = inner_norm->Forward(resource, false, inner_blobs, outputs)) != VQN_OK) {
    VQN_LOGE(tag, "forward filter failed");
    return ret;
  }
  return VQN_OK;
}

int VqnFrameSmoothFN::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  return Run(kTag, resource, prepare_only, inputs, outputs);
}

int VqnFrameSmoothFNAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnFrameSmoothFN::Forward(resource, prepare_only, inputs, outputs);
  // Only the tag differs from the plain class here; which inner layers run was settled when the
  // parameters were loaded.
  return Run(kAvxTag, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
