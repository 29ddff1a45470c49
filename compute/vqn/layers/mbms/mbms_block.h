#pragma once

#include <memory>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "MBMSBlock": two convolution branches over the same input, each followed by a PReLU, joined along the channels. The
// first branch reads the block's plain keys ("output_channel", "kernel", "stride", "pad", "has_bias", "group",
// "weight_data_size", "num_slope"), the second the same keys with the prefix "M_". The output is the join's: the two
// branches' channels, at the height and width both branches must share.
namespace vqn {

class VqnConvolution;
class VqnPReLU;
class VqnConcat;

class VqnMBMSBlock : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The block exists only in the JSON form.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // Branch by branch: the convolution's record, then the PReLU's slopes.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Clear() override;
  int SyncParamToDev() override;
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  bool support_inplace() override { return false; }
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual int CreateHelperConv(std::shared_ptr<VqnConvolution>& slot);
  virtual int CreateHelperPReLU(std::shared_ptr<VqnPReLU>& slot);
  virtual int CreateHelperConcat(std::shared_ptr<VqnConcat>& slot);

  std::shared_ptr<VqnConvolution> conv3, conv5;
  std::shared_ptr<VqnPReLU> prelu3, prelu5;
  std::shared_ptr<VqnConcat> concat;

 private:
  // Runs `each(layer, inputs, outputs, name)` over the five steps in order; the first failure ends it.
  template <typename Each>
  int EachStep(VqnTensorList& inputs, VqnTensorList& outputs, Each&& each);
  void MakeTensors();

  std::vector<VqnTensorList> between_;  // the two convolutions' and the two PReLUs' outputs
};

// The same block with the AVX PReLU; its convolutions are the direct ones.
class VqnMBMSBlockAVX : public VqnMBMSBlock {
 public:
  int CreateHelperPReLU(std::shared_ptr<VqnPReLU>& slot) override;
};

VqnLayerPtr create_VqnMBMSBlock();
VqnLayerPtr create_VqnMBMSBlockAVX();

}  // namespace vqn
