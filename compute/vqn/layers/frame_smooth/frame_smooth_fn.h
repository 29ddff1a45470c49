#pragma once

#include <memory>

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/filter_norm/filter_norm.h"
#include "compute/vqn/layers/frame_smooth/frame_smooth.h"

// "FrameSmoothfn": frame smoothing followed by filter normalisation, as one layer that owns both and the plane between
// them. Its "layer_param" carries both layers' keys ("frame_len", "kernel_w", "kernel_h", "upper", "lower"); the
// weights file holds the normalisation kernel. Input 0 is the frame, input 1 the smoothing weights. There is no line
// form. Both classes run the plain inner layers.
namespace vqn {

class VqnFrameSmoothFN : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  int ClearCalcCache() override;
  virtual int CreateHelperFrameSmooth(std::shared_ptr<VqnFrameSmooth>& layer);
  virtual int CreateHelperFilterNorm(std::shared_ptr<VqnFilterNorm>& layer);

  std::shared_ptr<VqnFrameSmooth> inner_smooth;
  std::shared_ptr<VqnFilterNorm> inner_norm;
  VqnTensorList inner_blobs;

 protected:
  int Run(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
};

class VqnFrameSmoothFNAVX : public VqnFrameSmoothFN {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

VqnLayerPtr create_VqnFrameSmoothFN();
VqnLayerPtr create_VqnFrameSmoothFNAVX();

}  // namespace vqn
