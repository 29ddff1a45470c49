#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "compute/vqn/layers/clip/clip.h"
#include "compute/vqn/layers/convolution/convolution.h"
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
  struct Intermediates {
    std::weak_ptr<VqnRTResource> resource;  // those of a resource that has gone are made again
    VqnTensorList dw_outputs, act_outputs;
  };
  // This resource's two tensors, made on first use, and fresh ones for every preparation pass.
  Intermediates TensorsFor(const VqnResourcePtr& resource, bool prepare_only);
  VqnLayer* Activation() const;

  std::mutex intermediates_mutex_;
  std::map<const VqnRTResource*, Intermediates> intermediates_;
};

VqnLayerPtr create_VqnSeparableConv();

}  // namespace vqn
