#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "Power": (x · scale + shift) ^ power on every element; plain only, runs in place. With power −1 a base within
// 3e-5 of zero gives ±32767 instead of an infinity, in both forward forms.
namespace vqn {

class VqnPower : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }

  float power = 1.0f;
  float scale = 1.0f;
  float shift = 0.0f;
};

VqnLayerPtr create_VqnPower();

}  // namespace vqn
