#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "Sigmoid": 1 / (1 + e^−x) on every element, in plain, AVX (fused or not) and AVX-512 forms; all run in place.
namespace vqn {

class VqnSigmoid : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }
};

class VqnSigmoidAVX : public VqnSigmoid {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

class VqnSigmoidAVX512 : public VqnSigmoidAVX {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

VqnLayerPtr create_VqnSigmoid();
VqnLayerPtr create_VqnSigmoidAVX();
VqnLayerPtr create_VqnSigmoidAVX512();

}  // namespace vqn
