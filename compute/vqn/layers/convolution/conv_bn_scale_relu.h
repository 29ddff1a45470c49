#pragma once

#include <memory>

#include "compute/vqn/layers/batch_norm/torch_bn.h"
#include "compute/vqn/layers/convolution/conv_composite.h"
#include "compute/vqn/layers/relu/relu.h"
#include "compute/vqn/layers/scale/scale.h"

// A convolution followed, in place on its output, by a batch norm, a scale and a rectifier, as the type name says:
// "ConvTorchBnScaleRelu" (all four, "ReLU"), "ConvTorchBnScaleReluX" (all four, "ReLUX"), "ConvTorchBnScale" (no
// rectifier) and "ConvolutionReLU" (convolution and "ReLU"). One parameter object, or one token list, carries the
// keys of every inner layer in that order, and one weight record their weights.
namespace vqn {

class VqnConvBnScaleReLU : public VqnConvComposite {
 public:
  VqnConvBnScaleReLU() : VqnConvComposite("vqn.VqnConvBnScaleReLU") {}
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // Everything after the convolution, in place.
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return !_conv; }

  virtual int CreateHelperBn(std::shared_ptr<VqnTorchBn>& helper);
  virtual int CreateHelperScale(std::shared_ptr<VqnScale>& helper);
  virtual int CreateHelperReLU(std::shared_ptr<VqnReLU>& helper);

  std::shared_ptr<VqnTorchBn> _bn;
  std::shared_ptr<VqnScale> _scale;
  std::shared_ptr<VqnReLU> _relu;

 private:
  // Makes the inner layers the type name asks for; 8 for a name that is none of the four.
  int CreateInnerLayers();
};

VqnLayerPtr create_VqnConvBnScaleReLU();

}  // namespace vqn
