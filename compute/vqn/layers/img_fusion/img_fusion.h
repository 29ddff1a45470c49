#pragma once

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "ImgFusion" blends a foreground over a background by a per-pixel alpha, the last step of a replaced background:
// input 0 the foreground (at least 3 planes, the first 3 used), input 1 the background (3 planes), input 2 the alpha
// (1 plane; 0 keeps the background, 255 the foreground), all on the 0 to 255 scale with a batch of 1 and one extent.
// Output: 3 planes. No parameters.
namespace vqn {

class VqnImgFusion : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

 protected:
  // 3 with the message for an input of a wrong channel count or batch.
  int CheckInputs(const char* tag, const VqnTensorList& inputs) const;
};

class VqnImgFusionAVX : public VqnImgFusion {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

void ImgFusionAVX(const VqnBuffFp32Proxy* alpha, const VqnBuffFp32Proxy* background, const VqnBuffFp32Proxy* foreground,
                  VqnBuffFp32Proxy* out);

VqnLayerPtr create_VqnImgFusion();
VqnLayerPtr create_VqnImgFusionAVX();

}  // namespace vqn
