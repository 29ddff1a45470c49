#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// Two geometric layers on fp32 maps, plain code only.
// "Warp" moves image 0 by the displacement field of input 1 (two planes: horizontal, then vertical, in pixels) with
// bilinear backward sampling; a sample that needs a pixel outside the image, or whose position is not finite, is 0.
// A field of another channel count or extent is refused (2).
// "Stretch2d" repeats every sample "magnification" times along the row. Its line form carries no settled parameters
// and is refused (8).
namespace vqn {

class VqnWarp : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

class VqnStretch2d : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t magnification = 1;
};

VqnLayerPtr create_VqnWarp();
VqnLayerPtr create_VqnStretch2d();

}  // namespace vqn
