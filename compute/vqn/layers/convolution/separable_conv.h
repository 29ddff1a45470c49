#pragma once

#include <memory>
#include <string>

#include "compute/vqn/layers/clip/clip.h"
#include "compute/vqn/layers/convolution/convolution.h"
#include "compute/vqn/layers/convolution/resource_tensors.h"
#include "compute/vqn/layers/prelu/prelu.h"

// "SeparableConv": a first convolution, a PReLU or a clip, and a second convolution, each out of place through two
// intermediate tensors of each run-time resource. The second convolution's keys are the first's with an "M_"
// prefix, in the same parameter object. Only the JSON form describes it.
namespace vqn {

class VqnSeparableConv : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // The first convolution's record, the PReLU's slopes, then the second convolution's record.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Clear() override;
  int SyncParamToDev() override;
  int SyncParamToDev(const VqnResourcePtr& resource);
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  bool support_inplace() override { return false; }

  virtual int CreateHelperConv(std::shared_ptr<VqnConvolution>& helper);
  virtual int CreateHelperPReLU(std::shared_ptr<VqnPReLU>& helper);
  virtual int CreateHelperClip(std::shared_ptr<VqnClip>& helper);

  std::shared_ptr<VqnConvolution> _dwconv;
  std::shared_ptr<VqnConvolution> _ptconv;
  std::shared_ptr<VqnPReLU> _prelu;
  std::shared_ptr<VqnClip> _clip;
  std::string activation_type;

 private:
  VqnLayer* Activation() const;

  // The first convolution's and the activation's outputs; a preparation pass starts from fresh ones.
  VqnResourceTensors intermediates_{2};
};

VqnLayerPtr create_VqnSeparableConv();

}  // namespace vqn
