#pragma once

#include "compute/vqn/layer/layer_int8.h"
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

// Int8 codes moved unchanged. The open sizes are resolved on the first run and kept, so the layer then takes only
// inputs of that element count (others give 18).
class VqnReshapeINT8 : public VqnReshape, public VqnLayerINT8 {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_INT8_NCHW; }
};

VqnLayerPtr create_VqnReshape();
VqnLayerPtr create_VqnReshapeINT8();

}  // namespace vqn
