#pragma once

#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// The second base of the int8 layers: fp32 shadows of the int8 tensors, so that an int8 layer can run its float base
// class's Forward between a dequantisation and a quantisation.
namespace vqn {

class VqnLayerINT8 {
 public:
  virtual ~VqnLayerINT8();

  // The shadows follow the int8 tensors' shapes on every call.
  int GenerateFp32Data(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs);
  int GenerateFp32DataInplaceMode(const VqnResourcePtr& resource, VqnTensorList& tensors);
  // One scale per tensor; 2 when there are fewer scales than tensors.
  int DequantizeData(VqnTensorList& int8_tensors, VqnTensorList& fp32_tensors, std::vector<float> scales);
  int QuantizeData(VqnTensorList& fp32_tensors, VqnTensorList& int8_tensors, std::vector<float> scales);

  VqnTensorList fp32_inputs;
  VqnTensorList fp32_outputs;
  VqnTensorList fp32_inplace;
};

}  // namespace vqn
