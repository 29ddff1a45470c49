#pragma once

#include <memory>

#include "compute/vqn/layers/scale/scale.h"

// "TorchBn" and "TorchBnFixedParam": out = (x − mean) / sqrt(variance + eps) per channel, from stored running means
// and variances. The division is folded into an inner scale layer once the weights are read, and every run is that
// layer's, in the fastest scale form the class offers (plain, AVX, AVX-512). Runs in place.
namespace vqn {

class VqnTorchBn : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // The means, then the variances.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Clear() override;
  int SyncParamToDev() override;
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  bool support_inplace() override { return true; }

  // Makes the inner layer of this class's form unless there is one.
  virtual int CreateInnerScale();
  // Gives the inner layer this layer's factors: 1 / sqrt(variance + eps) and −mean times that.
  virtual int InitInnerScale();

  std::shared_ptr<VqnScale> inner_scale;
  std::shared_ptr<float[]> mean;
  std::shared_ptr<float[]> variance;
  int32_t input_channel = 0;
  float eps = 1e-5f;
};

class VqnTorchBnAVX : public VqnTorchBn {
 public:
  int CreateInnerScale() override;
};

class VqnTorchBnAVX512 : public VqnTorchBnAVX {
 public:
  int CreateInnerScale() override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

VqnLayerPtr create_VqnTorchBn();
VqnLayerPtr create_VqnTorchBnAVX();
VqnLayerPtr create_VqnTorchBnAVX512();

}  // namespace vqn
