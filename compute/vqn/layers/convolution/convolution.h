#pragma once

#include <memory>

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/convolution/resource_tensors.h"

// "Convolution", "ConvolutionDilated" and "ConvolutionIrregularKernel": a grouped, strided, padded and dilated
// two-dimensional convolution, computed directly in single precision. The base of every convolution form: it owns
// the parameters, the weights and, per run-time resource, the zero-bordered copy of the input.
namespace vqn {

class VqnConvolution : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Clear() override;
  int SyncParamToDev() override;
  virtual int SyncParamToDev(const VqnResourcePtr& resource);
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t output_channel = 0;
  int32_t kernel_w = 0;
  int32_t kernel_h = 0;
  int32_t stride_w = 1;
  int32_t stride_h = 1;
  int32_t pad_x = 0;
  int32_t pad_y = 0;
  int32_t dilate = 1;  // 0 once the two dilations were given separately
  int32_t group = 1;
  bool has_bias = false;
  bool separate_dilation = false;
  int32_t dilate_x = 1;
  int32_t dilate_y = 1;
  std::shared_ptr<float[]> weight_data;  // output channel, input channel of the group, kernel row, kernel column
  std::shared_ptr<float[]> bias_data;
  int32_t weight_data_size = 0;
  int32_t bias_data_size = 0;

 protected:
  // The checks every form makes after loading: sizes of at least 1, no negative pad, groups that divide the output
  // channels, and weights that make whole filters of a whole number of input channels. 8 otherwise.
  int CheckParameters(const char* tag) const;
  // 2 unless `input` has the channels the weights were made for and holds at least one window.
  int CheckInput(const char* tag, const VqnTensor& input) const;
  // The input with its zero border, in `type`, on `resource`; the input itself when there is no padding.
  int PaddedInput(const char* tag, const VqnResourcePtr& resource, bool prepare_only, int32_t type,
                  const std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& padded);
  // Checks the first input, pads it, shapes and makes the output and, outside the preparation pass, hands back the
  // bordered input's buffer to read and the output's to write (fp32).
  int GenerateDataBuff(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs, std::shared_ptr<VqnBuff>& input, std::shared_ptr<VqnBuff>& output);
  // This resource's tensor for the bordered input.
  std::shared_ptr<VqnTensor> PaddingTensorFor(const VqnResourcePtr& resource) {
    return padding_tensors_.For(resource)[0];
  }
  // The output size along one axis of `size` positions, padding included.
  static int32_t OutputSize(int32_t size, int32_t kernel, int32_t stride, int32_t dilation);

 private:
  VqnResourceTensors padding_tensors_{1};
};

VqnLayerPtr create_VqnConvolution();

}  // namespace vqn
