#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "Reshape": the input's elements, in NCHW order, in a new shape of the same element count, copied into an output of
// its own. One target size may be -1 (inferred); a batch of -2 (absent) or 0 keeps the input's.
namespace vqn {

class VqnReshape : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t n = -2;
  int32_t w = 0;
  int32_t h = 0;
  int32_t c = 0;
};

VqnLayerPtr create_VqnReshape();

}  // namespace vqn
