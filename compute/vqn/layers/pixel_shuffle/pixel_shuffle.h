#pragma once

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "PixelShuffle": depth to space with one output channel. Input channel g·a + b feeds the output pixels whose row
// leaves remainder a and whose column remainder b by g, so the output is (n, 1, g·h, g·w). An input of fewer than g²
// channels is refused (2), and a group below 1 is a parameter error (8). The AVX class interleaves rows for g = 2 and
// runs the plain shuffle for any other group. The 8-bit classes move the bytes of static-quantised NHWC4 tensors by the
// same rule, unscaled; only byte 0 of each output pixel is written.
namespace vqn {

class VqnPixelShuffle : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t group = 1;

 protected:
  // Shapes the output and, outside the preparation pass, hands `shuffle` the views of input 0 and output 0.
  template <typename Shuffle>
  int Run(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs, Shuffle&& shuffle);
};

class VqnPixelShuffleAVX : public VqnPixelShuffle {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

class VqnPixelShuffleNhwc4UInt8 : public VqnPixelShuffle {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_NHWC4_UINT8; }
  bool is_support_u8_static_quantize() override { return true; }

 protected:
  int ShuffleBytes(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                   VqnTensorList& outputs);
};

// One output channel leaves nothing for a vector kernel to gain over the byte moves, so this class runs them too.
class VqnPixelShuffleAVX2Nhwc4UInt8 : public VqnPixelShuffleNhwc4UInt8 {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

struct VqnPixelShuffleAVXImpl {
  // Output rows 2r and 2r + 1 from input row r: channels 0 and 1 interleaved, then channels 2 and 3.
  static int pixelShuffleImpl_g2(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out);
};

VqnLayerPtr create_VqnPixelShuffle();
VqnLayerPtr create_VqnPixelShuffleAVX();
VqnLayerPtr create_VqnPixelShuffleNhwc4UInt8();
VqnLayerPtr create_VqnPixelShuffleAVX2Nhwc4UInt8();

}  // namespace vqn
