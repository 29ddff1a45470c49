/*
 * Runs the LSTM on int8 activations. LoadBin obtains int8 weight rows, read directly or quantised
 * from floats, and Forward prepares tensors, state and scales before it calls the direction
 * passes. In the dynamic regime the last pass of a call also turns the float output into codes and
 * stores their scale in output_scales[0]. The AVX2 class adds row corrections once the base has
 * loaded the codes, and falls back to the plain passes on processors without AVX2.
 */
#include "compute/vqn/layers/lstm/lstm_int8.h"

#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/lstm/lstm_int8_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnLstmINT8() { return CreateLayer<VqnLstmINT8, true>(); }
VqnLayerPtr create_VqnLstmAVX2INT8() { return CreateLayer<VqnLstmAVX2INT8, true>(); }

std::span<const VqnLayerRow> LstmInt8Rows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C_INT8, create_VqnLstmINT8, {"LSTM", "TorchLstm"}},
      {VQNRUNNINGMODE_AVX2_INT8, create_VqnLstmAVX2INT8, {"LSTM", "TorchLstm"}},
  };
  return kRows;
}

// For 64 units this gives 128, 2 or 64. An empty or unknown method text takes the last case.
size_t VqnLstmINT8::WeightScalesNeeded() const {
  if (weight_qat_method == "per_channel") return 2 * static_cast<size_t>(num_output);
  if (weight_qat_method == "per_tensor") return 2;
  return static_cast<size_t>(num_output);
}

// Treats a missing table as holding no scales. It guards both the quantising in LoadBin and each
// computing Forward.
int VqnLstmINT8::CheckScales() {
  size_t have = weight_scales ? weight_scale_count : 0;
  if (have >= WeightScalesNeeded()) return VQN_OK;
  VQN_LOGE(tag_, "found %zu weight scales where \"%s\" needs %zu, layer:%s", have, weight_qat_method.c_str(),
           WeightScalesNeeded(), layer_name.c_str());
  return VQN_ERR_QUANT_TABLE;
}

// With int8 weights in the file the scales are not needed yet, so they are first checked in
// Forward; float weights need them here to be quantised.
int VqnLstmINT8::LoadBin(std::istream& stream) {
  const size_t units = static_cast<size_t>(num_output), inputs = static_cast<size_t>(num_input);
  for (int q = 0; q < kGates; ++q) {
    input_weights_int8[q].assign(direction * units * inputs, 0);
    recurrent_weights_int8[q].assign(direction * units * units, 0);
    gate_preactivation[q].assign(units, 0.0f);
  }
  if (int8_weights) {
    for (int q = 0; q < kGates; ++q) {
      input_bias[q].assign(direction * units, 0.0f);
      recurrent_bias[q].assign(direction * units, 0.0f);
    }
    for (int32_t d = 0; d < direction; ++d) {
      for (auto* rows : {input_weights_int8, recurrent_weights_int8}) {
        size_t width = rows == input_weights_int8 ? inputs : units;
        for (int q = 0; q < kGates; ++q)
          if (int ret = ReadWeights<int8_t>(stream, std::span(rows[q]).subspan(d * units * width, units * width), tag_);
              ret != VQN_OK)
            return ret;
      }
      if (int ret = ReadBiases(stream, d, tag_); ret != VQN_OK) return ret;
    }
    return VQN_OK;
  }
  // The base loader reads the float rows and also sizes and fills the biases. The scale check has
  // to follow before any weight is multiplied, because InputScale and StateScale read the table.
  if (int ret = VqnLstm::LoadBin(stream); ret != VQN_OK) return ret;
  if (int ret = CheckScales(); ret != VQN_OK) return ret;
  // The codes of the float weights with the scales of their unit, laid out as the weight method says.
  lanes::Int8LstmRun layout;
  layout.method = weight_qat_method == "per_channel"  ? lanes::WeightMethod::kPerChannel
                  : weight_qat_method == "per_tensor" ? lanes::WeightMethod::kPerTensor
                                                      : lanes::WeightMethod::kPerUnit;
  layout.weight_scales = weight_scales.get();
  for (int q = 0; q < kGates; ++q)
    for (size_t row = 0; row < direction * units; ++row) {
      // Rows run over both directions, but the scales belong to units. With 64 units, row 70 is
      // unit 6 of the backward direction and uses the scale of row 6. The scale multiplies: a
      // weight of 0.5 with scale 100 passes 50 to float2int8.
      int j = static_cast<int>(row % units);
      for (size_t k = 0; k < inputs; ++k)
        input_weights_int8[q][row * inputs + k] = float2int8(input_weights[q][row * inputs + k] * layout.InputScale(j));
      for (size_t k = 0; k < units; ++k)
        recurrent_weights_int8[q][row * units + k] =
            float2int8(recurrent_weights[q][row * units + k] * layout.StateScale(j));
    }
  return VQN_OK;
}

// The codes of the static regime are dropped here, the float hidden state and the cells by the
// base class, so the next Forward starts from zeros in either regime.
int VqnLstmINT8::ClearCalcCache() {
  hidden_state_int8.clear();
  return VqnLstm::ClearCalcCache();
}

int VqnLstmINT8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                         VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  auto& in = inputs[0];
  auto& out = outputs[0];
  if (in->n != 1) {
    VQN_LOGE(tag_, "does not support, n:%d", in->n);
    return VQN_ERR_NOT_SUPPORTED;
  }
  const size_t state_size = static_cast<size_t>(direction) * num_output;
  // Cells stay floats in both regimes; only the form of the hidden state differs.
  if (cell_state.empty()) cell_state.assign(state_size, 0.0f);
  int ret = in->GenerateData(resource, VQN_INT8_NCHW, !prepare_only);
  if (ret != VQN_OK) {
    VQN_LOGE(tag_, "generate bot data failed, layer_name:%s", layer_name.c_str());
    return ret;
  }
  VqnBlobDimension_ shape{};
  if ((ret = GetOutputblobDimension(0, shape, inputs)) != VQN_OK) return ret;
  if ((ret = out->SetDimension(shape.n, shape.w, shape.h, shape.c)) != VQN_OK) {
    VQN_LOGE(tag_, "set dimension failed");
    return ret;
  }
  // The dynamic regime needs a float output as well, because the output scale is known only after
  // the whole sequence has been computed.
  if ((ret = out->GenerateData(resource, VQN_INT8_NCHW, false)) != VQN_OK ||
      (dynamic_quantize && (ret = out->GenerateData(resource, VQN_FP32_NCHW, false)) != VQN_OK)) {
    VQN_LOGE(tag_, "generate data failed");
    return ret;
  }
  // Just the hidden state of the active regime is created, and only when empty, so that a running
  // sequence continues.
  if (dynamic_quantize && hidden_state.empty()) hidden_state.assign(state_size, 0.0f);
  if (!dynamic_quantize && hidden_state_int8.empty()) hidden_state_int8.assign(state_size, 0);
  if (prepare_only) return VQN_OK;
  // Scales are checked after the return for a preparing call, so preparation succeeds before any
  // scale is known.
  if ((ret = CheckScales()) != VQN_OK) return ret;
  if (dynamic_quantize) {
    // The producer's scale of this call; without a net the scale set before stays.
    ParseLayerScale();
    // Makes room for the scale that the last pass will write; its present value is not tested
    // below.
    output_scales.resize(1);
  }
  // Written as !(x > 0) so that a NaN is refused along with zero and negative scales.
  if (input_scales.empty() || !(input_scales[0] > 0) ||
      (!dynamic_quantize && (output_scales.empty() || !(output_scales[0] > 0)))) {
    VQN_LOGE(tag_, "no input or output scale, layer:%s", layer_name.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  if ((ret = LSTM(in, out)) != VQN_OK) {
    VQN_LOGE(tag_, "do lstm failed, ret:%d", ret);
    return ret;
  }
  if (direction == 2 && (ret = ReverseLSTM(in, out)) != VQN_OK) VQN_LOGE(tag_, "do reverse lstm failed, ret:%d", ret);
  return ret;
}

// Only the proxies leave this method. The local shared pointers end with it, so the tensors must
// keep their buffers until the pass is over.
int VqnLstmINT8::GetBuffers(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output, Buffers& buffers) {
  std::shared_ptr<VqnBuff> from, to, floats;
  int ret = input->GetDataBuff2Read(VQN_INT8_NCHW, from);
  if (ret != VQN_OK) {
    VQN_LOGE(tag_, "get data buff to read failed");
    return ret;
  }
  if ((ret = output->GetDataBuff2Write(VQN_INT8_NCHW, to)) != VQN_OK ||
      (dynamic_quantize && (ret = output->GetDataBuff(VQN_FP32_NCHW, floats)) != VQN_OK)) {
    VQN_LOGE(tag_, "get data buff to write failed");
    return ret;
  }
  VqnDataStructProxyInitLogic::InitVqnBuffInt8Proxy(static_cast<VqnBuffInt8*>(from.get()), &buffers.input);
  VqnDataStructProxyInitLogic::InitVqnBuffInt8Proxy(static_cast<VqnBuffInt8*>(to.get()), &buffers.output);
  // `floats` stays null in the static regime, and output_floats then keeps its default state.
  if (floats)
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(floats.get()), &buffers.output_floats);
  return VQN_OK;
}

int VqnLstmINT8::LSTM(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output) {
  Buffers buffers;
  if (int ret = GetBuffers(input, output, buffers); ret != VQN_OK) return ret;
  lanes::Int8LstmRecurrence<lanes::PlainInt8Products>(lanes::Int8RunOf(*this, 0, buffers));
  // With two directions the conversion waits for ReverseLSTM, as the scale has to cover both
  // halves of each step.
  if (dynamic_quantize && direction == 1)
    output_scales[0] = lanes::ConvertOutput<lanes::PlainInt8Products>(buffers, num_output);
  return VQN_OK;
}

int VqnLstmINT8::ReverseLSTM(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output) {
  Buffers buffers;
  if (int ret = GetBuffers(input, output, buffers); ret != VQN_OK) return ret;
  lanes::Int8LstmRecurrence<lanes::PlainInt8Products>(lanes::Int8RunOf(*this, 1, buffers));
  // The backward pass is the last one, so the whole width of 2H can now be measured and converted
  // with a single scale.
  if (dynamic_quantize) output_scales[0] = lanes::ConvertOutput<lanes::PlainInt8Products>(buffers, 2 * num_output);
  return VQN_OK;
}

// An activation x enters the unsigned products as x + 128, which adds 128 times the row's code
// sum. For x = -3 and a code of 5, 125 · 5 = 625, and the correction of -640 brings back -15.
int VqnLstmAVX2INT8::LoadBin(std::istream& stream) {
  if (int ret = VqnLstmINT8::LoadBin(stream); ret != VQN_OK) return ret;
  const size_t rows = static_cast<size_t>(direction) * num_output;
  for (int q = 0; q < kGates; ++q)
    for (auto [codes, correction] : {std::pair{&input_weights_int8[q], &input_offset_correction[q]},
                                     std::pair{&recurrent_weights_int8[q], &recurrent_offset_correction[q]}}) {
      size_t width = codes->size() / rows;
      correction->assign(rows, 0);
      for (size_t r = 0; r < rows; ++r) {
        // With at most 16384 codes a row, the sum stays within 2^21 in magnitude and the
        // correction within 2^28, so 32 bits are enough.
        int32_t sum = 0;
        for (size_t k = 0; k < width; ++k) sum += (*codes)[r * width + k];
        (*correction)[r] = -128 * sum;
      }
    }
  return VQN_OK;
}

// Without AVX2 the plain pass runs on the same codes, state and scales.
int VqnLstmAVX2INT8::LSTM(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLstmINT8::LSTM(input, output);
  return LSTM_avx(input, output);
}

int VqnLstmAVX2INT8::ReverseLSTM(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLstmINT8::ReverseLSTM(input, output);
  return ReverseLSTM_avx(input, output);
}

// Relies on LSTM having tested for AVX2. The kernel object only borrows the layer and lasts for
// this one call.
int VqnLstmAVX2INT8::LSTM_avx(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output) {
  Buffers buffers;
  if (int ret = GetBuffers(input, output, buffers); ret != VQN_OK) return ret;
  return VqnLstmAVX2Int8Impl(*this).LSTM_avx(buffers);
}

int VqnLstmAVX2INT8::ReverseLSTM_avx(std::shared_ptr<VqnTensor>& input, std::shared_ptr<VqnTensor>& output) {
  Buffers buffers;
  if (int ret = GetBuffers(input, output, buffers); ret != VQN_OK) return ret;
  return VqnLstmAVX2Int8Impl(*this).ReverseLSTM_avx(buffers);
}

}  // namespace vqn
