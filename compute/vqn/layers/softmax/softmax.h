#pragma once

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/softmax/softmax_impl.h"

// "Softmax" over the channels of every position, in plain, AVX and AVX-512 forms, which run in place, and on channel
// blocks of four, which does not. `approximate` lets the vector forms use the vector exponential.
namespace vqn {

class VqnSoftmax : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The line form carries three tokens of its own, which the layer does not read; it is never approximate.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }

  bool approximate = false;
};

class VqnSoftmaxAVX : public VqnSoftmax {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

class VqnSoftmaxAVX512 : public VqnSoftmaxAVX {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

// Unlike the planar forms it subtracts each position's maximum, so large inputs give finite shares.
class VqnSoftmaxAVXNc4hw4 : public VqnSoftmax {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return false; }
  int32_t perfer_input_data_type() override { return VQN_FP32_NC4HW4; }

 private:
  VqnSoftmaxAVXNc4hw4Impl kernel_;
};

VqnLayerPtr create_VqnSoftmax();
VqnLayerPtr create_VqnSoftmaxAVX();
VqnLayerPtr create_VqnSoftmaxAVX512();
VqnLayerPtr create_VqnSoftmaxAVXNc4hw4();

}  // namespace vqn
