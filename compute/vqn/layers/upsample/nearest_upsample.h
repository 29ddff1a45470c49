#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "NearestUnsampling" (the models' spelling): every plane enlarged `stride` times in both directions, each output
// element copied from the input element at the proportional position, truncated. Plain fp32 form.
namespace vqn {

class VqnNearestUpsample : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t stride = 0;
};

VqnLayerPtr create_VqnNearestUpsample();

}  // namespace vqn
