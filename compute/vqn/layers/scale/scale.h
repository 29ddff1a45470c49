#pragma once

#include <memory>

#include "compute/vqn/layers/common/int8_layer.h"

// "Scale": every channel times its own factor, plus its own bias when the model has one. Plain, AVX, AVX-512 and
// int8 forms; all run in place.
namespace vqn {

class VqnScale : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // The factors, then the biases when the model has them.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }

  std::shared_ptr<float[]> scale_weights;
  std::shared_ptr<float[]> bias_weights;
  int32_t input_channel_cnt = 0;
  bool scale_bias = false;

 protected:
  // 2 unless the weights are loaded and cover `channels`.
  int CheckChannels(int32_t channels, const char* tag) const;
};

class VqnScaleAVX : public VqnScale {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

class VqnScaleAVX512 : public VqnScaleAVX {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

// With int8 weights (from the quantisation table) the factors are int8 codes at the table's weight scales and the
// biases int32 codes at input scale × weight scale; both are turned back into the float arrays before a run.
class VqnScaleINT8 : public VqnInt8Layer<VqnScale> {
 public:
  VqnScaleINT8() : VqnInt8Layer("vqn.VqnScaleINT8") {}
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;

  std::shared_ptr<int8_t[]> int8_weights_data;
  std::shared_ptr<int32_t[]> int32_bias;

 private:
  // Fills the float arrays from the codes once the input scale is known; 12 without the scales it needs.
  int DequantizeWeights();
};

VqnLayerPtr create_VqnScale();
VqnLayerPtr create_VqnScaleAVX();
VqnLayerPtr create_VqnScaleAVX512();
VqnLayerPtr create_VqnScaleINT8();

}  // namespace vqn
