#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/layer_int8.h"
#include "compute/vqn/layers/lstm/lstm.h"

// The LSTM of the int8 running modes: int8 codes in and out, int8 weights, products summed in 32-bit integers, gates
// and cells in floats. Two regimes, chosen by the quantisation table:
//  - static: the input scale is the producer's output scale, the output scale comes from the table, and the hidden
//    state is carried as codes of the output scale;
//  - dynamic: the hidden state stays in floats and is quantised at every step with its own range (or, for a weight
//    method other than "per_channel" and "per_tensor", with the input scale), and the output scale is measured over
//    each call's whole output.
// The weight scales are multipliers laid out by the weight method: "per_channel" two a unit (input rows, recurrent
// rows), "per_tensor" two for all, any other text one a unit for both; both directions share them.
namespace vqn {

class VqnTensor;

class VqnLstmINT8 : public VqnLstm, public VqnLayerINT8 {
 public:
  VqnLstmINT8() { tag_ = "vqn.VqnLstmINT8INT8"; }
  // Int8 rows and float biases when the weight file holds int8 weights; else the float weights, quantised here.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ClearCalcCache() override;
  int32_t perfer_input_data_type() override { return VQN_INT8_NCHW; }
  bool is_support_dynamic_quantize() override { return true; }

  virtual int LSTM(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output);
  virtual int ReverseLSTM(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output);
  using VqnLstm::LSTM;
  using VqnLstm::ReverseLSTM;

  std::vector<int8_t> input_weights_int8[kGates];
  std::vector<int8_t> recurrent_weights_int8[kGates];
  std::vector<int8_t> hidden_state_int8;          // static regime: direction × H codes
  std::vector<float> gate_preactivation[kGates];  // H each: the units of the step being computed

  // The views a recurrence works on, with the buffers of one call.
  struct Buffers {
    VqnBuffInt8Proxy input;
    VqnBuffInt8Proxy output;
    VqnBuffFp32Proxy output_floats;  // dynamic regime only
  };

 protected:
  int GetBuffers(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output, Buffers& buffers);
  // The scales the table must hold for the weight method, and whether it holds them.
  size_t WeightScalesNeeded() const;
  int CheckScales();
};

class VqnLstmAVX2INT8 : public VqnLstmINT8 {
 public:
  VqnLstmAVX2INT8() { tag_ = "vqn.VqnLstmAVX2INT8"; }
  // Also −128 times each row's sum of codes, which turns the unsigned-by-signed products of the kernel into signed
  // ones.
  int LoadBin(std::istream& stream) override;
  int LSTM(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output) override;
  int ReverseLSTM(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output) override;
  int LSTM_avx(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output);
  int ReverseLSTM_avx(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output);

  std::vector<int32_t> input_offset_correction[kGates];
  std::vector<int32_t> recurrent_offset_correction[kGates];
};

// The AVX2 kernels, on views of the layer's arrays built for one call.
class VqnLstmAVX2Int8Impl {
 public:
  explicit VqnLstmAVX2Int8Impl(VqnLstmAVX2INT8& layer) : layer_(layer) {}
  int LSTM_avx(const VqnLstmINT8::Buffers& buffers);
  int ReverseLSTM_avx(const VqnLstmINT8::Buffers& buffers);

 private:
  VqnLstmAVX2INT8& layer_;
};

VqnLayerPtr create_VqnLstmINT8();
VqnLayerPtr create_VqnLstmAVX2INT8();

}  // namespace vqn
