#pragma once

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "ESF": one special function of every element, chosen by "op_type": 0 cosine, 1 sine, 2 arc tangent, 3 natural
// logarithm; another code is refused when the layer runs. Plain (the C library) and AVX (the library's eight-lane
// polynomials, which give a NaN for the logarithm of 0 or less); both run in place.
namespace vqn {

class VQNESF : public VqnLayer {
 public:
  enum Op { kCosine, kSine, kArcTangent, kLogarithm };

  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }

  int32_t op_type = 0;

 protected:
  bool KnownOp(const char* tag) const;
};

class VQNESFAVX : public VQNESF {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs);
};

// The AVX2 kernels over whole channel planes, row padding included.
void ESF_VAZ(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int threads);
void ESF_SIN(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int threads);
void ESF_ATAN(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int threads);
void ESF_LOG(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int threads);

VqnLayerPtr create_VQNESF();
VqnLayerPtr create_VQNESFAVX();

}  // namespace vqn
