#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "GRU": a gated recurrent unit run forwards over the sequence of each image's channel planes (step t is the first
// `num_input` values of plane t); output plane t holds the hidden state after step t. Each image keeps its hidden row
// from call to call, so a stream fed chunk by chunk continues; ClearCalcCache zeroes the rows, and a call with another
// number of images starts them again.
//
// Four forms: the reset gate scales the recurrent part of the candidate after its product (standard) or the state
// before it (Keras), and the candidate is a tanh or a sigmoid. Float weights (plain, AVX, and FMA for the standard
// form) and int8 weight rows with one scale a unit (plain) all run the one recurrence of gru_kernel.h.
namespace vqn {

class VqnBuffFp32;

class VQNGRU : public VqnLayer {
 public:
  static constexpr int kGates = 3;  // r, z, n
  enum Scratch { kReset, kUpdate, kCandidate, kCandidateInput, kCandidateState, kScratchCount };

  // "num_output" and "num_input" (required), "activation_fuc" ("tanh" or "sigmoid"), "is_keras_version".
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The line form has no place for the form: 3.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // The three gates' input rows (H × I each), recurrent rows (H × H each), input biases, recurrent biases.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ClearCalcCache() override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  // The whole sequence of one image, in the layer's form.
  virtual int GRU(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image);
  virtual int GRU_Tanh(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image);
  virtual int GRU_Sigmoid(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image);
  virtual int Keras_GRU_Tanh(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image);
  virtual int Keras_GRU_Sigmoid(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image);

  int32_t num_input = 0;   // I
  int32_t num_output = 0;  // H
  std::string activation_fuc = "tanh";
  int32_t activation_kind = 0;  // 0 tanh, 1 sigmoid
  bool is_keras_version = false;
  // Gates r, z, n; row k belongs to unit k.
  std::vector<float> input_weights[kGates];
  std::vector<float> recurrent_weights[kGates];
  std::vector<float> input_bias[kGates];
  std::vector<float> recurrent_bias[kGates];
  std::vector<float> combined_bias[2];  // r and z: input plus recurrent bias
  std::vector<float> gate_scratch[kScratchCount];
  std::vector<float> hidden_state;  // hidden_rows rows of H
  uint32_t hidden_rows = 0;
  bool hidden_ready = false;

 protected:
  int ReadBiases(std::istream& stream);
  // Runs the form's recurrence with the plain kernel.
  virtual int PlainForm(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image, bool keras, bool sigmoid);
  const char* tag_ = "vqn.VQNGRU";
};

class VqnGruAVX : public VQNGRU {
 public:
  int GRU(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image) override;
  int GRU_avx(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image);
};

// Int8 weight rows: every weight of unit k is its code times 1 / "weight_scale"[k].
class VqnGruWtsInt8ActFp32 : public VQNGRU {
 public:
  VqnGruWtsInt8ActFp32() { tag_ = "vqn.VqnGruWtsInt8"; }
  // As the float form with one signed byte a weight; the biases stay floats.
  int LoadBin(std::istream& stream) override;
  bool is_support_wts_int8_act_fp32_quantize() override { return true; }

  std::vector<int8_t> input_weights_int8[kGates];
  std::vector<int8_t> recurrent_weights_int8[kGates];

 protected:
  int PlainForm(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image, bool keras, bool sigmoid) override;
};

// What a vector kernel sees of a float layer and one image: views built on the stack for one call.
class VqnGruAVXImpl {
 public:
  VqnGruAVXImpl(VQNGRU& layer, const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output, int32_t image);
  int GRU_Tanh_avx();
  int GRU_Sigmoid_avx();
  int Keras_GRU_Tanh_avx();
  int Keras_GRU_Sigmoid_avx();
  int GRU_Tanh_fma();  // FMA
  int GRU_Sigmoid_fma();

  int32_t num_input = 0;
  int32_t num_output = 0;
  VqnVectorProxyTpl<const float> input_weights[VQNGRU::kGates];
  VqnVectorProxyTpl<const float> recurrent_weights[VQNGRU::kGates];
  VqnVectorProxyTpl<const float> combined_bias[2];
  VqnVectorProxyTpl<const float> input_bias_n;
  VqnVectorProxyTpl<const float> recurrent_bias_n;
  VqnVectorProxyTpl<float> gate_scratch[VQNGRU::kScratchCount];
  float* hidden_state = nullptr;  // this image's row
  const float* input = nullptr;   // step t at t · input_step
  int64_t input_step = 0;
  float* output = nullptr;
  int64_t output_step = 0;
  int32_t steps = 0;
};

VqnLayerPtr create_VQNGRU();
VqnLayerPtr create_VqnGruAVX();
VqnLayerPtr create_VqnGruWtsInt8ActFp32();

}  // namespace vqn
