#pragma once

#include <memory>
#include <vector>

#include "compute/vqn/layers/common/int8_layer.h"
#include "compute/vqn/layers/prelu/prelu_impl.h"

// "PReLU": negative values times a learned slope, one for all channels (`num_slope` 1) or one per channel. Plain,
// AVX, AVX-512, NC4HW4 and int8 forms; all run in place.
namespace vqn {

class VqnPReLU : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }

  int32_t num_slope = 0;
  std::shared_ptr<float[]> slopes;

 protected:
  // 2 unless the slopes cover `channels`: one slope, or at least one per channel.
  int CheckSlopes(int32_t channels, const char* tag) const;
};

class VqnPReLUAVX : public VqnPReLU {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

class VqnPReLUAVX512 : public VqnPReLUAVX {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

// The block kernel reads four slopes per block of four channels, so per-channel slopes are kept padded to whole
// blocks.
class VqnPReLUAVXNc4hw4 : public VqnPReLU {
 public:
  int SyncParamToDev() override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NC4HW4; }

 private:
  std::vector<float> block_slopes_;
};

class VqnPReLUINT8 : public VqnInt8Layer<VqnPReLU> {
 public:
  VqnPReLUINT8() : VqnInt8Layer("vqn.VqnPReLUINT8") {}
  // With int8 weights the slopes are stored as bytes; the computation still uses the fp32 slopes.
  int LoadBin(std::istream& weights) override;

  std::shared_ptr<int8_t[]> int8_slopes;
};

VqnLayerPtr create_VqnPReLU();
VqnLayerPtr create_VqnPReLUAVX();
VqnLayerPtr create_VqnPReLUAVX512();
VqnLayerPtr create_VqnPReLUAVXNc4hw4();
VqnLayerPtr create_VqnPReLUINT8();

}  // namespace vqn
