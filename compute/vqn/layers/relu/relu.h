#pragma once

#include "compute/vqn/layers/common/int8_layer.h"
#include "compute/vqn/layers/relu/relu_impl.h"

// "ReLU": negative values times `slope` (zero when it is 0). "ReLUX": values clamped to 0 .. `slope`. Plain, AVX,
// AVX-512 and int8 forms; all run in place. A vector class checks its instruction set on every call and otherwise
// runs the narrower class.
namespace vqn {

class VqnReLU : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }

  float slope = 0;
};

class VqnReLUAVX : public VqnReLU {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

class VqnReLUAVX512 : public VqnReLUAVX {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

class VqnReLUINT8 : public VqnInt8Layer<VqnReLU> {
 public:
  VqnReLUINT8() : VqnInt8Layer("vqn.VqnReLUINT8") {}
};

VqnLayerPtr create_VqnReLU();
VqnLayerPtr create_VqnReLUAVX();
VqnLayerPtr create_VqnReLUAVX512();
VqnLayerPtr create_VqnReLUINT8();

}  // namespace vqn
