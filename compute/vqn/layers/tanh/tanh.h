#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "Tanh": the hyperbolic tangent of every element, plain or AVX; both run in place.
namespace vqn {

class VqnTanh : public VqnLayer {
 public:
  // The line form carries three tokens of its own, which the layer does not read.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }
};

class VqnTanhAVX : public VqnTanh {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

VqnLayerPtr create_VqnTanh();
VqnLayerPtr create_VqnTanhAVX();

}  // namespace vqn
