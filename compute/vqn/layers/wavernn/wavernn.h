#pragma once

#include <memory>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "WaveRnn": an autoregressive waveform generator. Each step t concatenates the previous sample, the conditioning
// vector of plane t of input 0 and the first of four auxiliary vectors of plane t of input 1 (each a quarter of its
// width), projects them, runs two GRU cells with residual sums and three linear layers with rectifiers and the other
// auxiliary vectors between them, and draws the step's sample in −1 … 1 from the last layer's logits; the sample
// feeds the next step. The GRU cells carry their state from call to call until the caches are cleared; every call
// starts its feedback from 0. The draws come from the C library's `rand`, which the process seeds.
namespace vqn {

class VqnLinear;
class VQNGRU;
class VqnConcat;
class VqnEltwise;
class VqnReLU;

class VqnWaveRnn : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The block exists only in the JSON form.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // The projection's, both cells' and the three linear layers' weights, in that order.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int ClearCalcCache() override;
  int Clear() override;
  int SyncParamToDev() override;
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  bool support_inplace() override { return false; }
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual int CreateHelperLinear(std::shared_ptr<VqnLinear>& slot);
  virtual int CreateHelperGRU(std::shared_ptr<VQNGRU>& slot);
  virtual int CreateHelperConcat(std::shared_ptr<VqnConcat>& slot);
  virtual int CreateHelperEltwise(std::shared_ptr<VqnEltwise>& slot);
  virtual int CreateHelperRelu(std::shared_ptr<VqnReLU>& slot);
  // A class drawn from `count` logits, as 2·class / (count − 1) − 1: the first class whose probability exceeds
  // u = (rand() mod 101) / 100, or 0 when none does. `scratch` takes the count exponentials.
  virtual float Categorical_Sample(const float* logits, float* scratch, int count);

  std::shared_ptr<VqnLinear> input_linear, fc1_linear, fc2_linear, fc3_linear;
  std::shared_ptr<VQNGRU> grucell1, grucell2;
  std::shared_ptr<VqnConcat> concat;
  std::shared_ptr<VqnEltwise> eltwise;
  std::shared_ptr<VqnReLU> relu;

 private:
  enum Role { kConcat, kInputLinear, kGru1, kGru2, kEltwise, kFc1, kFc2, kFc3, kRelu };
  struct Call {
    Role role;
    std::vector<int> from;  // tensors by number (wavernn.cpp)
    int to;
    const char* suffix;
  };
  static const std::vector<Call>& Calls();
  VqnLayer* LayerOf(Role role) const;
  // Tensors 0 … 5 are the step's (previous sample, condition, a1 … a4), the others the calls' outputs.
  void Shape(const VqnTensorList& inputs);
  // Runs `each(layer, inputs, outputs, suffix)` for the step's calls in order; the first failure ends it.
  template <typename Each>
  int EachCall(Each&& each);

  std::vector<std::shared_ptr<VqnTensor>> tensors_;
  std::vector<float> scratch_;
};

class VqnWaveRnnAVX : public VqnWaveRnn {
 public:
  int CreateHelperLinear(std::shared_ptr<VqnLinear>& slot) override;
  int CreateHelperGRU(std::shared_ptr<VQNGRU>& slot) override;
  int CreateHelperEltwise(std::shared_ptr<VqnEltwise>& slot) override;
  int CreateHelperRelu(std::shared_ptr<VqnReLU>& slot) override;
  float Categorical_Sample(const float* logits, float* scratch, int count) override;
};

// The AVX2 sampling: the exponentials eight at a time, the same draw and rule.
float Categorical_Sample_Avx_Impl(const float* logits, float* scratch, int count);

VqnLayerPtr create_VqnWaveRnn();
VqnLayerPtr create_VqnWaveRnnAVX();

}  // namespace vqn
