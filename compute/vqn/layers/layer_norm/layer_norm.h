#pragma once

#include <memory>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "LayerNorm": each image (norm_axis 1), channel (2) or row (3) shifted to zero mean and scaled to unit variance,
// then, with elementwise_affine, scaled and shifted per element of the group. Plain and AVX forms; described only
// in the JSON form. Not in the teacher client's older build.
namespace vqn {

class VqnLayerNorm : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // gamma, then beta, `param_length` each.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;

  std::shared_ptr<float[]> gamma;
  std::shared_ptr<float[]> beta;
  bool elementwise_affine = true;
  int32_t param_length = 0;
  int32_t norm_axis = 0;
  float eps = 0;

 protected:
  using Kernel = void (*)(const VqnBuffFp32Proxy* in, int norm_axis, bool affine, float eps, const float* gamma,
                          const float* beta, VqnBuffFp32Proxy* out);
  int Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
};

class VqnLayerNormAVX : public VqnLayerNorm {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs);
};

VqnLayerPtr create_VqnLayerNorm();
VqnLayerPtr create_VqnLayerNormAVX();

}  // namespace vqn
