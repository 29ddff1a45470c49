#pragma once

#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "Fma": every element times its own multiplier plus its own addend; the weights describe one tensor shape, batch
// included. Plain and AVX forms; both run in place.
namespace vqn {

class VqnFma : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // `total` multipliers, then `total` addends.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }

  int32_t total = 0;
  std::vector<float> multipliers;
  std::vector<float> addends;

 protected:
  // 2 unless the weights hold exactly one entry per element of the tensor.
  int CheckTotal(int32_t n, int32_t c, int32_t h, int32_t w, const char* tag) const;
};

class VqnFmaAVX : public VqnFma {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

VqnLayerPtr create_VqnFma();
VqnLayerPtr create_VqnFmaAVX();

}  // namespace vqn
