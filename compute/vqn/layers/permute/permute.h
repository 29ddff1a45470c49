#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "Permute": reorders the channel (0), row (1) and column (2) axes; the batch stays first. Plain fp32 form.
namespace vqn {

class VqnPermute : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  // The tensor's size along axis 0, 1 or 2; -1 for any other.
  static int32_t GetDimSize(int32_t axis, const VqnTensor& tensor);

  int32_t c_dim = 0;  // the input axis that becomes the output's channels
  int32_t w_dim = 0;
  int32_t h_dim = 0;
};

VqnLayerPtr create_VqnPermute();

}  // namespace vqn
