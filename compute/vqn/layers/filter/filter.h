#pragma once

#include <cstdint>
#include <memory>

#include "compute/vqn/layer/vqn_layer.h"

// "Filter": correlates channel 0 of each image with one kernel of weights (row by row), taking neighbours outside
// the image from the mirror position through the centre; the output has one channel. The AVX form runs the separable
// box filter or Gaussian blur when every weight is that filter's (odd square kernels on one channel), and the plain
// correlation otherwise; those filters mirror through the edge, so past a 3 × 3 kernel their border values differ
// from the plain form's. A kernel that reaches further than half the image is refused.
namespace vqn {

class VqnFilter : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The kernel width and height.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // kernel_w × kernel_h floats.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual uint32_t get_kernel_w();
  virtual uint32_t get_kernel_h();
  virtual std::shared_ptr<float[]> get_weight();

  uint32_t kernel_w = 3;
  uint32_t kernel_h = 3;
  std::shared_ptr<float[]> weights;

 protected:
  int Run(const char* tag, bool vector, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
};

class VqnFilterAVX : public VqnFilter {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

VqnLayerPtr create_VqnFilter();
VqnLayerPtr create_VqnFilterAVX();

}  // namespace vqn
