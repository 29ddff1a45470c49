#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// The layers the parser inserts at the borders of quantised layers: "Quant" (fp32 to int8), "Dequant" (int8 to
// fp32), "U8Quant" (caller NHWC fp32 to NHWC4 uint8) and "U8Dequant" (NHWC4 uint8 to fp32). No description names
// them; they are rows of no running mode, found by the parser alone.
namespace vqn {

class VqnQuant : public VqnLayer {
 public:
  // The scale of input 0 is its producer's output scale.
  int ParseLayerScale() override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t CalcRequirementDataType() override { return VQN_INT8_NCHW; }
};

class VqnDequant : public VqnLayer {
 public:
  int ParseLayerScale() override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_INT8_NCHW; }
  int32_t CalcRequirementDataType() override { return VQN_FP32_NCHW; }
};

class VQNU8Quant : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NHWC; }
  int32_t CalcRequirementDataType() override { return VQN_NHWC4_UINT8; }
  bool is_support_u8_static_quantize() override { return true; }
};

// (q − zero point) × scale.
class VQNU8Dequant : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_NHWC4_UINT8; }
  int32_t CalcRequirementDataType() override { return VQN_FP32_NCHW; }
  bool is_support_u8_static_quantize() override { return true; }
};

VqnLayerPtr create_VqnQuant();
VqnLayerPtr create_VqnDequant();
VqnLayerPtr create_VQNU8Quant();
VqnLayerPtr create_VQNU8Dequant();

}  // namespace vqn
