/*
 * Declares the activation layers and the functions that create them. ELU reads `alpha` while
 * loading and uses it in each later run, so loading comes first; the other two add no parameters
 * of their own. The AVX class derives from the plain one and replaces just the two run methods.
 */
#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "ELU" (x, or alpha · (e^x − 1) below 0; plain and AVX), "HSigmoid" (min(max(x + 3, 0), 6) / 6) and "HSwish"
// (x times that). All run in place.
namespace vqn {

class VQNELU : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  // Each result depends on the element at its own position alone, so overwriting the input loses
  // nothing that is still needed.
  bool support_inplace() override { return true; }

  // Results for very negative x approach −alpha. Until parameters are loaded, the 0 makes the
  // layer a rectifier.
  float alpha = 0;
};

class VQNELUAVX : public VQNELU {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

class VqnHSigmoid : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }
};

class VqnHSwish : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }
};

VqnLayerPtr create_VQNELU();
VqnLayerPtr create_VQNELUAVX();
VqnLayerPtr create_VqnHSigmoid();
VqnLayerPtr create_VqnHSwish();

}  // namespace vqn
