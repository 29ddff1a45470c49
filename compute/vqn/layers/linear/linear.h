#pragma once

#include <vector>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "Linear": each row of `num_input` values (the input's w) becomes a row of `num_output` values, a weight matrix
// times the row plus a bias. Plain and AVX forms. The recurrent layers also create the plain class directly.
namespace vqn {

class VqnLinear : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // num_output rows of num_input weights, then num_output biases.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t num_input = 0;
  int32_t num_output = 0;
  std::vector<float> weights;  // row j at j · num_input
  std::vector<float> bias;

 protected:
  using Kernel = int (*)(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int num_input, const float* weights,
                         const float* bias, int thread_count);
  int Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
  int SetSizes(long inputs, long outputs);
};

class VqnLinearAVX : public VqnLinear {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs);
};

VqnLayerPtr create_VqnLinear();
VqnLayerPtr create_VqnLinearAVX();

}  // namespace vqn
