#pragma once

#include <memory>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "GroupNorm": each image's channels in `group` equal groups, each group shifted to zero mean and scaled to unit
// variance, then every channel scaled by gamma[c] and shifted by beta[c]. Plain and AVX forms, in place or not;
// described only in the JSON form. Not in the teacher client's older build.
namespace vqn {

class VqnGroupNorm : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // gamma, then beta, one per channel.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;

  std::shared_ptr<float[]> gamma;
  std::shared_ptr<float[]> beta;
  int32_t output_channel_cnt = 0;
  int32_t group = 0;
  float eps = 0;

 protected:
  int Apply(const char* tag, bool vector, const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out);
};

class VqnGroupNormAVX : public VqnGroupNorm {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

VqnLayerPtr create_VqnGroupNorm();
VqnLayerPtr create_VqnGroupNormAVX();

}  // namespace vqn
