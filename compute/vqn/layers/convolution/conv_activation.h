#pragma once

#include <memory>
#include <string>

#include "compute/vqn/layers/clip/clip.h"
#include "compute/vqn/layers/convolution/conv_composite.h"
#include "compute/vqn/layers/prelu/prelu.h"
#include "compute/vqn/layers/relu/relu.h"

// "ConvActivation": a convolution whose output goes, in place, through the activation the model names: "Clip" to
// the model's bounds, "PReLU" with the model's slopes, or "ReLU". Any other name leaves the bare convolution. Only
// the JSON form describes it.
namespace vqn {

// Its weight record is the convolution's of a "Convolution" layer, then the PReLU's slopes.
class VqnConvActivation : public VqnConvComposite {
 public:
  VqnConvActivation() : VqnConvComposite("vqn.VqnConvActivation") {}
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return false; }

  virtual int CreateHelperClip(std::shared_ptr<VqnClip>& helper);
  virtual int CreateHelperPReLU(std::shared_ptr<VqnPReLU>& helper);
  virtual int CreateHelperReLU(std::shared_ptr<VqnReLU>& helper);

  std::shared_ptr<VqnClip> _clip;
  std::shared_ptr<VqnPReLU> _prelu;
  std::shared_ptr<VqnReLU> _relu;
  std::string activation_type;
};

VqnLayerPtr create_VqnConvActivation();

}  // namespace vqn
