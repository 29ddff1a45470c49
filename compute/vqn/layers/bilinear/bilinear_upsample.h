#pragma once

#include "compute/vqn/layers/common/int8_layer.h"

// "Bilinearupsampling" (by a stride factor) and "Bilinearupsampling2Size" (to a size, or by a factor per axis):
// every plane resized by bilinear interpolation, sampling with the align-corners or the half-pixel rule. Plain, AVX,
// AVX-512, NC4HW4 and int8 forms; none runs in place.
namespace vqn {

class VqnBilinearUpsample : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t obj_width = 0;
  int32_t obj_height = 0;
  float scale_h = 0;
  float scale_w = 0;
  float stride = 1.0f;
  bool align_corners = true;
  int32_t mode = 0;  // 1: by `stride`; 0: to the object size, or by the scales where a size is 0
};

// Each needed input row is interpolated along the row once per plane into one of two scratch rows, which the next
// output rows reuse, and output rows blend the two.
class VqnBilinearUpsampleAVX : public VqnBilinearUpsample {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;

 protected:
  int Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs);
};

class VqnBilinearUpsampleAVX512 : public VqnBilinearUpsampleAVX {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

class VqnBilinearUpsampleAVXNc4hw4 : public VqnBilinearUpsample {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NC4HW4; }
};

class VqnBilinearUpsampleINT8 : public VqnInt8Layer<VqnBilinearUpsample> {
 public:
  VqnBilinearUpsampleINT8() : VqnInt8Layer("vqn.VqnBilinearUpsampleINT8") {}
};

VqnLayerPtr create_VqnBilinearUpsample();
VqnLayerPtr create_VqnBilinearUpsampleAVX();
VqnLayerPtr create_VqnBilinearUpsampleAVX512();
VqnLayerPtr create_VqnBilinearUpsampleAVXNc4hw4();
VqnLayerPtr create_VqnBilinearUpsampleINT8();

}  // namespace vqn
