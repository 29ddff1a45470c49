#pragma once

#include <memory>
#include <string>

#include "compute/vqn/layers/clip/clip.h"
#include "compute/vqn/layers/convolution/convolution.h"
#include "compute/vqn/layers/convolution/inner_layers.h"
#include "compute/vqn/layers/prelu/prelu.h"
#include "compute/vqn/layers/relu/relu.h"

// "ConvActivation": a convolution whose output goes, in place, through the activation the model names: "Clip" to
// the model's bounds, "PReLU" with the model's slopes, or "ReLU". Any other name leaves the bare convolution. Only
// the JSON form describes it.
namespace vqn {

class VqnConvActivation : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // The convolution's record of a "Convolution" layer, then the PReLU's slopes.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Clear() override;
  int SyncParamToDev() override;
  int SyncParamToDev(const VqnResourcePtr& resource);
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  bool support_inplace() override { return false; }

  virtual int CreateHelperConv(std::shared_ptr<VqnConvolution>& helper);
  virtual int CreateHelperClip(std::shared_ptr<VqnClip>& helper);
  virtual int CreateHelperPReLU(std::shared_ptr<VqnPReLU>& helper);
  virtual int CreateHelperReLU(std::shared_ptr<VqnReLU>& helper);

  std::shared_ptr<VqnConvolution> _conv;
  std::shared_ptr<VqnClip> _clip;
  std::shared_ptr<VqnPReLU> _prelu;
  std::shared_ptr<VqnReLU> _relu;
  std::string activation_type;

 private:
  VqnInnerLayers inner_;
};

VqnLayerPtr create_VqnConvActivation();

}  // namespace vqn
