#pragma once

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/convolution/resource_tensors.h"

// "Correlation" compares two feature maps patch by patch over a square range of displacements, as optical-flow
// networks do: output channel q holds, for every output position, the mean over a K × K patch and every channel of
// the product (corr_multiply 1) or absolute difference of the first map and the second map displaced by
// (s2·(q mod G − r), s2·(⌊q / G⌋ − r)), with r = ⌊max_displacement / stride2⌋ and G = 2r + 1. Both maps get a zero
// border of pad_size, copied once per run-time resource. Maps of different channel counts are refused with 18; maps
// of different batch or extent, or too small for a patch and its displacements, with 2.
namespace vqn {

class VqnCorrelation : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Clear() override;
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;

  int32_t corr_multiply = 0;
  int32_t kernel_size = 0;
  int32_t max_displacement = 0;
  int32_t pad_size = 0;
  int32_t stride1 = 0;
  int32_t stride2 = 0;

 private:
  int CheckParams() const;
  int CheckInputs(const VqnTensorList& inputs) const;

  // The zero-bordered copies of both inputs, one pair for each run-time resource, made when it first needs them.
  VqnResourceTensors bordered_{2};
};

VqnLayerPtr create_VqnCorrelation();

}  // namespace vqn
