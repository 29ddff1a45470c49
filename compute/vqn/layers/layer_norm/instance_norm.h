#pragma once

#include <memory>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "InstanceNorm": every channel plane of every image shifted to zero mean and scaled to unit variance, then scaled
// by gamma[c] and shifted by beta[c] where the model has them. Plain and AVX forms, in place or not; described only
// in the JSON form.
namespace vqn {

class VqnInstanceNorm : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // gamma, then beta, each only when the model has it.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;

  std::shared_ptr<float[]> gamma;
  std::shared_ptr<float[]> beta;
  int32_t output_channel_cnt = 0;
  bool has_gamma = false;
  bool has_beta = false;
  float eps = 0;

 protected:
  // 2 unless the weights cover `channels`.
  int CheckChannels(int32_t channels, const char* tag) const;
  int Apply(const char* tag, bool vector, const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out);
};

class VqnInstanceNormAVX : public VqnInstanceNorm {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

VqnLayerPtr create_VqnInstanceNorm();
VqnLayerPtr create_VqnInstanceNormAVX();

}  // namespace vqn
