#pragma once

#include <memory>

#include "compute/vqn/layers/batch_norm/torch_bn.h"
#include "compute/vqn/layers/prelu/prelu.h"

// "TorchBnScalePRelu": a batch norm, a scale and a PReLU in one layer, each a plain helper layer. One parameter
// object (or one token list) carries the keys of all three in that order, and one weight record their weights.
namespace vqn {

class VqnBnScalePReLU : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Clear() override;
  int SyncParamToDev() override;
  bool support_inplace() override { return true; }
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual int CreateHelperBn(std::shared_ptr<VqnTorchBn>& helper);
  virtual int CreateHelperScale(std::shared_ptr<VqnScale>& helper);
  virtual int CreateHelperPReLU(std::shared_ptr<VqnPReLU>& helper);

  std::shared_ptr<VqnTorchBn> bn;
  std::shared_ptr<VqnScale> scale;
  std::shared_ptr<VqnPReLU> prelu;

 private:
  // Loads the three helpers' parameters in order through `load(helper)`.
  template <typename Load>
  int LoadHelpers(Load&& load);
  // 18 until the helpers exist.
  int CheckHelpers() const;
};

VqnLayerPtr create_VqnBnScalePReLU();

}  // namespace vqn
