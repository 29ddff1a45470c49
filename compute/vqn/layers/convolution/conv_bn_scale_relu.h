#pragma once

#include <memory>

#include "compute/vqn/layers/batch_norm/torch_bn.h"
#include "compute/vqn/layers/convolution/convolution.h"
#include "compute/vqn/layers/convolution/inner_layers.h"
#include "compute/vqn/layers/relu/relu.h"
#include "compute/vqn/layers/scale/scale.h"

// A convolution followed, in place on its output, by a batch norm, a scale and a rectifier, as the type name says:
// "ConvTorchBnScaleRelu" (all four, "ReLU"), "ConvTorchBnScaleReluX" (all four, "ReLUX"), "ConvTorchBnScale" (no
// rectifier) and "ConvolutionReLU" (convolution and "ReLU"). One parameter object, or one token list, carries the
// keys of every inner layer in that order, and one weight record their weights.
namespace vqn {

class VqnConvBnScaleReLU : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  // Everything after the convolution, in place.
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Clear() override;
  int SyncParamToDev() override;
  int SyncParamToDev(const VqnResourcePtr& resource);
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  bool support_inplace() override { return !_conv; }

  virtual int CreateHelperConv(std::shared_ptr<VqnConvolution>& helper);
  virtual int CreateHelperBn(std::shared_ptr<VqnTorchBn>& helper);
  virtual int CreateHelperScale(std::shared_ptr<VqnScale>& helper);
  virtual int CreateHelperReLU(std::shared_ptr<VqnReLU>& helper);

  std::shared_ptr<VqnConvolution> _conv;
  std::shared_ptr<VqnTorchBn> _bn;
  std::shared_ptr<VqnScale> _scale;
  std::shared_ptr<VqnReLU> _relu;

 private:
  // Makes the inner layers the type name asks for; 8 for a name that is none of the four.
  int CreateInnerLayers();

  VqnInnerLayers inner_;
};

VqnLayerPtr create_VqnConvBnScaleReLU();

}  // namespace vqn
