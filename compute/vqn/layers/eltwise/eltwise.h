#pragma once

#include <memory>

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/common/int8_layer.h"
#include "compute/vqn/layers/eltwise/eltwise_impl.h"

// "Eltwise": the product, weighted sum or maximum of its inputs, element by element. The inputs share one shape, or
// two inputs differ along axes where one of them has size 1 and is read at coordinate 0 (the batch is never
// broadcast). Plain, AVX, AVX-512, NC4HW4 and int8 forms, and sums of NHWC4 uint8 tensors; never in place.
namespace vqn {

class VqnEltwise : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t operation = static_cast<int32_t>(VqnEltwiseOp::kSum);
  std::shared_ptr<float[]> coefficients;
  int32_t _num_coeffs = 0;

 protected:
  using Kernel = void (*)(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const VqnEltwiseStep* step);
  // The steps of every form: check the shapes, generate the output in `type`, run `kernel` once per input.
  int Run(const char* tag, int32_t type, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only,
          VqnTensorList& inputs, VqnTensorList& outputs);
};

class VqnEltwiseAVX : public VqnEltwise {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

class VqnEltwiseAVX512 : public VqnEltwiseAVX {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

// Inputs of one shape are combined on their NC4HW4 blocks; broadcasting runs the plain layer.
class VqnEltwiseAVXNc4hw4 : public VqnEltwise {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs);
  int32_t perfer_input_data_type() override { return VQN_FP32_NC4HW4; }
};

class VqnEltwiseINT8 : public VqnInt8Layer<VqnEltwise> {
 public:
  VqnEltwiseINT8() : VqnInt8Layer("vqn.VqnEltwiseINT8") {}
};

// The sum of two NHWC4 uint8 tensors of one shape, or of one tensor and a single channel added to each of its
// channels, each byte taken as (q − zero point) × scale with the layer's per-tensor parameters.
class VqnEltwiseNhwc4UInt8 : public VqnEltwise {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_NHWC4_UINT8; }
  bool is_support_u8_static_quantize() override { return true; }

 protected:
  struct Operands {
    std::shared_ptr<VqnBuff> a, b, out;  // a is the single channel when broadcasting
    size_t a_index = 0, b_index = 1;
    bool broadcast = false;
  };
  // The checks and buffers both forms share; `operands.out` stays empty in the preparation pass.
  int Prepare(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs, Operands& operands);
  // The views of the three buffers with this layer's zero points and scales.
  void MakeViews(const Operands& operands, VqnBuffNhwc4UInt8Proxy& a, VqnBuffNhwc4UInt8Proxy& b,
                 VqnBuffNhwc4UInt8Proxy& out) const;
};

class VqnEltwiseAVX2Nhwc4UInt8 : public VqnEltwiseNhwc4UInt8 {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs);
};

VqnLayerPtr create_VqnEltwise();
VqnLayerPtr create_VqnEltwiseAVX();
VqnLayerPtr create_VqnEltwiseAVX512();
VqnLayerPtr create_VqnEltwiseAVXNc4hw4();
VqnLayerPtr create_VqnEltwiseINT8();
VqnLayerPtr create_VqnEltwiseNhwc4UInt8();
VqnLayerPtr create_VqnEltwiseAVX2Nhwc4UInt8();

}  // namespace vqn
