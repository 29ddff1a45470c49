/*
 * Declares the clip layer as a chain of three classes that share one pair of bounds and one way of
 * loading them. The vector classes override the run methods, and each falls back to its parent's
 * when the CPU lacks its instructions.
 */
#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "Clip": every value clamped to lower .. upper (0 .. 6 unless loaded), in plain, AVX and AVX-512 forms; all run in
// place.
namespace vqn {

class VqnClip : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // Two tokens, read as whole numbers.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  // The vector classes inherit this answer, so each must keep a working ForwardInplace.
  bool support_inplace() override { return true; }

  // The defaults hold until a load succeeds, which sets both bounds together.
  float lower = 0.0f;
  float upper = 6.0f;
};

class VqnClipAVX : public VqnClip {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
};

class VqnClipAVX512 : public VqnClipAVX {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  // The same type the AVX-512 run methods generate their data in; the other two classes keep the
  // base class's answer.
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

VqnLayerPtr create_VqnClip();
VqnLayerPtr create_VqnClipAVX();
VqnLayerPtr create_VqnClipAVX512();

}  // namespace vqn
