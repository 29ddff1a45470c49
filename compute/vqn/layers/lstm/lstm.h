#pragma once

#include <cstdint>
#include <vector>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"

// "LSTM" and "TorchLstm": a long short-term memory over the sequence of an input's channel planes (step t is the
// first `num_input` values of plane t), forwards, or forwards and then backwards. The output's plane t holds the
// forward output and, with two directions, the backward one after it. The hidden and cell state of each direction
// carry over from call to call, so a stream fed chunk by chunk continues; ClearCalcCache starts it again.
//
// Forms: floats (plain and AVX) and int8 weight rows with float activations (plain and AVX2), all running the one
// recurrence of lstm_kernel.h.
namespace vqn {

class VqnBuffFp32;

class VqnLstm : public VqnLayer {
 public:
  static constexpr int kGates = 4;  // i, f, g, o

  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // For each direction: the four gates' input rows (H × I each), recurrent rows (H × H), input biases and recurrent
  // biases (H each).
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ClearCalcCache() override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  // The forward and the backward direction over the buffers; the backward one runs only with two directions.
  virtual int LSTM(VqnBuffFp32* input, VqnBuffFp32* output);
  virtual int ReverseLSTM(VqnBuffFp32* input, VqnBuffFp32* output);

  int32_t num_input = 0;   // I
  int32_t num_output = 0;  // H, per direction
  int32_t direction = 1;   // 1 forwards, 2 forwards and backwards
  bool approximate = false;
  // Gates i, f, g, o; row d · H + j belongs to unit j of direction d.
  std::vector<float> input_weights[kGates];
  std::vector<float> recurrent_weights[kGates];
  std::vector<float> input_bias[kGates];
  std::vector<float> recurrent_bias[kGates];
  // direction × H: forwards first. Empty until the first Forward and after ClearCalcCache.
  std::vector<float> hidden_state;
  std::vector<float> cell_state;
  std::vector<float> gate_scratch[kGates];  // H each: the pre-activations of the step being computed

 protected:
  // Checks the sizes and sizes every bias array for all directions.
  int SetSizes(long outputs, long inputs, long directions);
  int ReadBiases(std::istream& stream, int32_t d, const char* tag);
  const char* tag_ = "vqn.VqnLstm";
};

class VqnLstmAVX : public VqnLstm {
 public:
  int LSTM(VqnBuffFp32* input, VqnBuffFp32* output) override;
  int ReverseLSTM(VqnBuffFp32* input, VqnBuffFp32* output) override;
  int LSTM_avx(VqnBuffFp32* input, VqnBuffFp32* output);
  int ReverseLSTM_avx(VqnBuffFp32* input, VqnBuffFp32* output);
};

// Int8 weight rows: the dequantised weight is the code times the unit's scale, 1 / "weight_scale"[2j] for its input
// rows and 1 / "weight_scale"[2j + 1] for its recurrent rows (both directions share them).
class VqnLstmWtsInt8ActFp32 : public VqnLstm {
 public:
  VqnLstmWtsInt8ActFp32() { tag_ = "vqn.VqnLstmWtsInt8"; }
  // As the float form with one signed byte a weight; the biases stay floats.
  int LoadBin(std::istream& stream) override;
  bool is_support_wts_int8_act_fp32_quantize() override { return true; }
  int LSTM(VqnBuffFp32* input, VqnBuffFp32* output) override;
  int ReverseLSTM(VqnBuffFp32* input, VqnBuffFp32* output) override;

  std::vector<int8_t> input_weights_int8[kGates];
  std::vector<int8_t> recurrent_weights_int8[kGates];
};

class VqnLstmAVX2WtsInt8ActFp32 : public VqnLstmWtsInt8ActFp32 {
 public:
  int LSTM(VqnBuffFp32* input, VqnBuffFp32* output) override;
  int ReverseLSTM(VqnBuffFp32* input, VqnBuffFp32* output) override;
  int LSTM_avx(VqnBuffFp32* input, VqnBuffFp32* output);
  int ReverseLSTM_avx(VqnBuffFp32* input, VqnBuffFp32* output);
};

// What a vector kernel sees of a layer: views of its arrays, built on the stack for one call.
template <typename Weight>
struct VqnLstmArrays {
  int32_t num_input = 0;
  int32_t num_output = 0;
  int32_t direction = 1;
  bool approximate = false;
  VqnVectorProxyTpl<const Weight> input_weights[VqnLstm::kGates];
  VqnVectorProxyTpl<const Weight> recurrent_weights[VqnLstm::kGates];
  VqnVectorProxyTpl<const float> input_bias[VqnLstm::kGates];
  VqnVectorProxyTpl<const float> recurrent_bias[VqnLstm::kGates];
  VqnVectorProxyTpl<float> hidden_state;
  VqnVectorProxyTpl<float> cell_state;
  VqnVectorProxyTpl<float> gate_scratch[VqnLstm::kGates];
  const float* weight_scales = nullptr;  // int8 weights only
};

class VqnLstmAVXImpl {
 public:
  explicit VqnLstmAVXImpl(VqnLstm& layer);
  int LSTM_avx(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output);
  int ReverseLSTM_avx(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output);
  // The same with fused multiply-adds (FMA).
  int LSTM_fma(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output);
  int ReverseLSTM_fma(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output);

  VqnLstmArrays<float> arrays;
};

class VqnLstmAVX2WtsInt8ActFp32Impl {
 public:
  explicit VqnLstmAVX2WtsInt8ActFp32Impl(VqnLstmWtsInt8ActFp32& layer);
  int LSTM_avx(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output);
  int ReverseLSTM_avx(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output);
  // The same with fused multiply-adds (FMA).
  int LSTM_fma(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output);
  int ReverseLSTM_fma(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output);

  VqnLstmArrays<int8_t> arrays;
};

VqnLayerPtr create_VqnLstm();
VqnLayerPtr create_VqnLstmAVX();
VqnLayerPtr create_VqnLstmWtsInt8ActFp32();
VqnLayerPtr create_VqnLstmAVX2WtsInt8ActFp32();

}  // namespace vqn
