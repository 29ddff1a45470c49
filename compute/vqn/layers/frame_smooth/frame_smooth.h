#pragma once

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/frame_smooth/frame_history.h"

// "FrameSmooth": the weighted sum of the last `frame_len` frames of a single-plane map (input 0: one channel, batch
// 1), weight k (element k of input 1) going with the k-th oldest frame kept; while fewer frames are kept only the
// first weights are used. The output has input 0's shape. The history carries from call to call; ClearCalcCache or a
// frame of another size starts it again. The AVX class sums 3 frames in vectors in the same order as the plain class
// and 6 frames in another order (last-bit differences).
namespace vqn {

class VqnFrameSmooth : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  int ClearCalcCache() override;
  virtual int32_t get_frame_len() { return history.frame_len; }

  VqnFrameHistory history;

 protected:
  template <typename Kernel>
  int Run(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs, Kernel&& kernel);
};

class VqnFrameSmoothAVX : public VqnFrameSmooth {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

// out(y, x) = Σ frames[k][y·W + x]·weights[k] for k below `count`, the plain order from k = 0.
void FrameSmoothSum(const float* const* frames, int count, const float* weights, const VqnBuffFp32Proxy& out);
// The same with 256-bit vectors for 3 and 6 frames; other counts take the plain sum.
void FrameSmoothAVX(const float* const* frames, int count, const float* weights, const VqnBuffFp32Proxy& out);

VqnLayerPtr create_VqnFrameSmooth();
VqnLayerPtr create_VqnFrameSmoothAVX();

}  // namespace vqn
