#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// The two layers of the runtime itself. An Input layer stands at a model input and hands its blob on without
// copying; a Fetch layer copies a run of channels.
namespace vqn {

class VqnInput : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

class VqnFetch : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t start = 0;
  int32_t fetchCount = 0;  // -1: from `start` to the last channel

 private:
  int32_t ChannelCount(int32_t input_channels) const { return fetchCount == -1 ? input_channels - start : fetchCount; }
};

VqnLayerPtr create_VqnInput();
VqnLayerPtr create_VqnFetch();

}  // namespace vqn
