#pragma once

#include "compute/vqn/layer/layer_int8.h"
#include "compute/vqn/layer/vqn_layer.h"

// "Permute": reorders the channel (0), row (1) and column (2) axes; the batch stays first. Plain fp32 form, and an
// int8 form that moves the codes unchanged.
namespace vqn {

class VqnPermute : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  // The tensor's size along axis 0, 1 or 2; -1 for any other.
  static int32_t GetDimSize(int32_t axis, const VqnTensor& tensor);

  int32_t c_dim = 0;  // the input axis that becomes the output's channels
  int32_t w_dim = 0;
  int32_t h_dim = 0;

 protected:
  template <typename T>
  int Move(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
           VqnTensorList& outputs);
};

// The codes keep their scale, so no table entry is needed beyond the one the input already has.
class VqnPermuteINT8 : public VqnPermute, public VqnLayerINT8 {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_INT8_NCHW; }
};

VqnLayerPtr create_VqnPermute();
VqnLayerPtr create_VqnPermuteINT8();

}  // namespace vqn
