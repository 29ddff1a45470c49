#pragma once

#include <memory>

#include "compute/vqn/layer/layer_int8.h"
#include "compute/vqn/layers/convolution/convolution.h"

// The int8 convolution: int8 input and output at one scale each, int8 weights at one scale per output channel,
// sums in 32 bits, no zero points. The weights come quantised from the model, or as floats quantised at load with
// the table's scales.
namespace vqn {

class VqnConvolutionINT8 : public VqnConvolution, public VqnLayerINT8 {
 public:
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_INT8_NCHW; }

  std::shared_ptr<int8_t[]> int8_weight;
  std::shared_ptr<int32_t[]> int32_bias;

 private:
  // 12 unless the table gave an input and an output scale and one weight scale per output channel.
  int CheckScales() const;
};

VqnLayerPtr create_VqnConvolutionINT8();

}  // namespace vqn
