#pragma once

#include <memory>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "FilterNorm": a single-channel map correlated with one small kernel, the window mirrored about the output position
// where it leaves the map, each sum mapped onto 0 … 255: below "lower" (× 255) 0, above "upper" (× 255) or NaN 255,
// linearly between. Plain and AVX give the same values.
namespace vqn {

class VqnFilterNorm : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // kernel_h × kernel_w weights, row by row.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual float get_upper() { return upper; }
  virtual float get_lower() { return lower; }
  virtual uint32_t get_kernel_w() { return kernel_w; }
  virtual uint32_t get_kernel_h() { return kernel_h; }
  virtual std::shared_ptr<float[]> get_weight() { return weight; }

  float upper = 0.7f;  // × 255 once loaded
  float lower = 0.3f;
  uint32_t kernel_w = 3;
  uint32_t kernel_h = 3;
  std::shared_ptr<float[]> weight;

 protected:
  using Kernel = void (*)(uint32_t kernel_h, uint32_t kernel_w, float lower, float upper, const float* weights,
                          const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out);
  int Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
  int SetSizes(long width, long height, double upper_fraction, double lower_fraction);

 private:
  size_t weight_count_ = 0;
};

class VqnFilterNormAVX : public VqnFilterNorm {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

// The AVX2 kernel.
void FilterNormAVX(uint32_t kernel_h, uint32_t kernel_w, float lower, float upper, const float* weights,
                   const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out);

VqnLayerPtr create_VqnFilterNorm();
VqnLayerPtr create_VqnFilterNormAVX();

}  // namespace vqn
