#pragma once

#include <memory>

#include "compute/vqn/layers/convolution/convolution.h"
#include "compute/vqn/layers/convolution/resource_tensors.h"

// "Deconvolution", the transposed convolution, as a convolution: the input's pixels spread stride apart over a
// zero plane with a border of kernel − 1, an inner convolution of stride 1 with each kernel turned by 180 degrees,
// and the pad cut off its output.
namespace vqn {

class VqnDeconvolution : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // A leading word, the weights, the biases.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Clear() override;
  int SyncParamToDev() override;
  int SyncParamToDev(const VqnResourcePtr& resource);
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  // The cut output's size, as a run gives it.
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual int CreateHelperConv(std::shared_ptr<VqnConvolution>& helper);
  int GenerateHelperConv(const std::shared_ptr<float[]>& weights, const std::shared_ptr<float[]>& bias);
  int32_t calc_data_type() const { return VQN_FP32_NCHW; }

  int32_t output_channel = 0;
  int32_t kernel = 0;
  int32_t kernel_w = 0;
  int32_t kernel_h = 0;
  int32_t stride = 1;
  int32_t stride_w = 1;
  int32_t stride_h = 1;
  int32_t pad = 0;
  int32_t pad_x = 0;
  int32_t pad_y = 0;
  bool has_bias = false;
  int32_t group = 1;
  int32_t weight_data_size = 0;
  std::shared_ptr<float[]> weight_data;
  std::shared_ptr<float[]> bias_data;
  std::shared_ptr<VqnConvolution> inner_conv;

 private:
  int CheckParameters() const;
  // The spread input of `input`'s shape on `resource`, filled outside the preparation pass.
  int Spread(const VqnResourcePtr& resource, bool prepare_only, const std::shared_ptr<VqnTensor>& input,
             const std::shared_ptr<VqnTensor>& spread);

  // The spread input and the uncut output.
  VqnResourceTensors scratch_{2};
};

VqnLayerPtr create_VqnDeconvolution();

}  // namespace vqn
