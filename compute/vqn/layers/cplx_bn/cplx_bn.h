#pragma once

#include <vector>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "CplxBN": batch normalisation of a complex feature map whose first "middle_num" channels hold the real parts and
// the next as many the imaginary parts. Each complex channel k maps its pair (re, im) through the model's 2 × 2
// matrix and bias: re' = W_rr·re + W_ri·im + b_re, im' = W_ir·re + W_ii·im + b_im. Plain and AVX.
namespace vqn {

class VqnCplxBN : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The line form has no place for the channel count.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // W_rr, W_ri, W_ir, W_ii, b_re, b_im: middle_num floats each.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  bool support_inplace() override { return false; }

  std::vector<float> W_rr, W_ri, W_ir, W_ii, b_re, b_im;
  int32_t middle_num = 0;

 protected:
  using Kernel = int (*)(const VqnCplxBN& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out);
  int Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
};

class VqnCplxBNAVX : public VqnCplxBN {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

struct VqnCplxBNAVXImpl {
  static int Forward_avx(const VqnCplxBN& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out);
};

VqnLayerPtr create_VqnCplxBN();
VqnLayerPtr create_VqnCplxBNAVX();

}  // namespace vqn
