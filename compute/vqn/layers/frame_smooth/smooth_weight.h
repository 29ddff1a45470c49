#pragma once

#include <vector>

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/frame_smooth/frame_history.h"

// "SmoothWeight": the `frame_len` weights that best rebuild the newest frame from the frames kept so far, by least
// squares with the ridge penalty `punish`: (G + punish·I)⁻¹·G·e, G holding the frames' dot products (on the 0 to 1
// scale) and e picking the newest. Input 0 is the frame (one channel, batch 1, 0 to 255); the output is (1, 1, 1,
// frame_len), of which only the first m elements are written while m < frame_len frames are kept. The history carries
// from call to call; ClearCalcCache starts it again.
namespace vqn {

class VqnSmoothWeight : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  int ClearCalcCache() override;

  // The inverse of the n × n row-major `matrix` by an LU decomposition without pivoting, in single precision.
  virtual int inv(const float* matrix, float* inverse, int n);

  float punish = 1.0f;
  VqnFrameHistory history;
};

VqnLayerPtr create_VqnSmoothWeight();

}  // namespace vqn
