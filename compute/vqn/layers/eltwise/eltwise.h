#pragma once

#include <memory>

#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/eltwise/eltwise_impl.h"

// "Eltwise": the product, weighted sum or maximum of its inputs, element by element. The inputs share one shape, or
// two inputs differ along axes where one of them has size 1 and is read at coordinate 0 (the batch is never
// broadcast). Plain, AVX, AVX-512 and NC4HW4 forms; never in
// place.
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

VqnLayerPtr create_VqnEltwise();
VqnLayerPtr create_VqnEltwiseAVX();
VqnLayerPtr create_VqnEltwiseAVX512();
VqnLayerPtr create_VqnEltwiseAVXNc4hw4();

}  // namespace vqn
