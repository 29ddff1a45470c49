/*
 * Loads and runs the LSTM layers with float weights and with int8 weight rows, each in a scalar
 * and a vector form. The parameter loaders fix the sizes, LoadBin then allocates and fills the
 * per-gate arrays from those sizes, so parameters must be loaded first. Forward prepares the
 * tensors and the state and calls the virtual LSTM, then ReverseLSTM for two directions. Those
 * overrides wrap the layer's vectors in views and pass them to one templated recurrence, choosing
 * the instruction set on each call. The hidden and cell state live in the layer and link one
 * Forward to the next.
 */
#include "compute/vqn/layers/lstm/lstm.h"

#include <cstdlib>
#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/lstm/lstm_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnLstm() { return CreateLayer<VqnLstm>(); }
VqnLayerPtr create_VqnLstmAVX() { return CreateLayer<VqnLstmAVX>(); }
VqnLayerPtr create_VqnLstmWtsInt8ActFp32() { return CreateLayer<VqnLstmWtsInt8ActFp32>(); }
VqnLayerPtr create_VqnLstmAVX2WtsInt8ActFp32() { return CreateLayer<VqnLstmAVX2WtsInt8ActFp32>(); }

namespace {

// Larger layers than any model holds would overflow the sizes of the weight arrays.
constexpr long kMaxUnits = 1L << 14;

// The weight type is deduced from the arrays passed in, so an int8 layer hands over its own rows
// while biases, state and scratch come from the shared base fields. The result points into the
// layer's vectors: it goes stale as soon as one of them is resized or the layer is destroyed.
template <typename Weight>
VqnLstmArrays<Weight> ArraysOf(VqnLstm& layer, const std::vector<Weight> (&input_weights)[VqnLstm::kGates],
                               const std::vector<Weight> (&recurrent_weights)[VqnLstm::kGates]) {
  VqnLstmArrays<Weight> arrays;
  arrays.num_input = layer.num_input;
  arrays.num_output = layer.num_output;
  arrays.direction = layer.direction;
  arrays.approximate = layer.approximate;
  for (int q = 0; q < VqnLstm::kGates; ++q) {
    arrays.input_weights[q] = {input_weights[q].data(), input_weights[q].size()};
    arrays.recurrent_weights[q] = {recurrent_weights[q].data(), recurrent_weights[q].size()};
    arrays.input_bias[q] = {layer.input_bias[q].data(), layer.input_bias[q].size()};
    arrays.recurrent_bias[q] = {layer.recurrent_bias[q].data(), layer.recurrent_bias[q].size()};
    arrays.gate_scratch[q] = {layer.gate_scratch[q].data(), layer.gate_scratch[q].size()};
  }
  arrays.hidden_state = {layer.hidden_state.data(), layer.hidden_state.size()};
  arrays.cell_state = {layer.cell_state.data(), layer.cell_state.size()};
  // Float layers keep the null default, as their weights need no dequantising.
  if constexpr (std::is_same_v<Weight, int8_t>) arrays.weight_scales = layer.weight_scales.get();
  return arrays;
}

VqnBuffFp32Proxy ViewOf(VqnBuffFp32* buffer) {
  VqnBuffFp32Proxy view;
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(buffer, &view);
  return view;
}

// Runs direction d, 0 forwards or 1 backwards, on the scalar lanes. The recurrence reports no
// status here, so the result is VQN_OK whatever the data.
template <typename Weight>
int PlainDirection(const VqnLstmArrays<Weight>& arrays, int d, VqnBuffFp32* input, VqnBuffFp32* output) {
  lanes::RunLstmDirection<lanes::Scalar>(arrays, d, ViewOf(input), ViewOf(output));
  return VQN_OK;
}

}  // namespace

// The same two type names stand under each running mode, so the mode decides which class is
// created. The table is static because the returned span only points at it.
std::span<const VqnLayerRow> LstmRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnLstm, {"LSTM", "TorchLstm"}},
      {VQNRUNNINGMODE_AVX, create_VqnLstmAVX, {"LSTM", "TorchLstm"}},
      {VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, create_VqnLstmWtsInt8ActFp32, {"LSTM", "TorchLstm"}},
      {VQNRUNNINGMODE_AVX2_WTS_INT8_ACT_FP32, create_VqnLstmAVX2WtsInt8ActFp32, {"LSTM", "TorchLstm"}},
  };
  return kRows;
}

// Takes longs so that a value read from text is checked before it is narrowed to int32_t. The
// fields are written only once all three values have passed, so a rejected call leaves the old
// sizes in place. Allocation is left to LoadBin.
int VqnLstm::SetSizes(long outputs, long inputs, long directions) {
  if (directions != 1 && directions != 2) {
    VQN_LOGE(tag_, "error direction:%ld", directions);
    return VQN_ERR_MODEL_PARAM;
  }
  // At the limit of 16384 a gate's array holds at most 2 · 2^14 · 2^14 = 2^29 weights, which is 2
  // GiB as floats.
  if (outputs < 1 || inputs < 1 || outputs > kMaxUnits || inputs > kMaxUnits) {
    VQN_LOGE(tag_, "sizes %ld x %ld are invalid, layer:%s", outputs, inputs, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  num_output = static_cast<int32_t>(outputs);
  num_input = static_cast<int32_t>(inputs);
  direction = static_cast<int32_t>(directions);
  return VQN_OK;
}

// The sizes are required integers; "approximate" is optional, and a missing or null value means
// false.
int VqnLstm::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  // The object test comes before the lookup because a JSON value of another kind cannot be indexed
  // by key.
  for (const char* key : {"num_output", "num_input", "direction"})
    if (!param.isObject() || !param[key].isInt()) return VQN_ERR_MODEL_PARAM;
  const Json::Value& approximate_value = param["approximate"];
  if (!approximate_value.isNull() && !approximate_value.isBool()) return VQN_ERR_MODEL_PARAM;
  if ((ret = SetSizes(param["num_output"].asInt(), param["num_input"].asInt(), param["direction"].asInt())) != VQN_OK)
    return ret;
  approximate = approximate_value.isBool() && approximate_value.asBool();
  return VQN_OK;
}

// Expects exactly three tokens to remain after the base class has taken its own: outputs, inputs,
// directions. "128 64 2" gives 128 units per direction, 64 inputs and both directions. The text
// form has no field for `approximate`, which is left as it was.
int VqnLstm::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 3) return VQN_ERR_MODEL_PARAM;
  long values[3];
  for (long& value : values) {
    char* end = nullptr;
    value = std::strtol(tokens.front().c_str(), &end, 10);
    // The first test catches a token without digits, the second one with a tail, such as "12x". A
    // number too large for long comes back as the largest or smallest long, which SetSizes then
    // rejects. The token is popped only afterwards, since `end` points into its text.
    if (end == tokens.front().c_str() || *end != '\0') return VQN_ERR_MODEL_PARAM;
    tokens.pop_front();
  }
  return SetSizes(values[0], values[1], values[2]);
}

// Reads the biases of direction d: four gates of input biases, then four of recurrent ones, each
// into the range from d · H to (d + 1) · H. The caller must already have sized the bias arrays for
// all directions, or the subspans would reach past their ends.
int VqnLstm::ReadBiases(std::istream& stream, int32_t d, const char* tag) {
  const size_t units = static_cast<size_t>(num_output);
  // The scratch holds one step of one direction, so H values a gate are enough for both
  // directions.
  for (auto& scratch : gate_scratch) scratch.assign(units, 0.0f);
  // The two arrays decay to pointers in this list, so the reads fill the layer's own vectors and
  // not copies.
  for (auto* biases : {input_bias, recurrent_bias})
    for (int q = 0; q < kGates; ++q) {
      int ret = ReadWeights<float>(stream, std::span(biases[q]).subspan(d * units, units), tag);
      if (ret != VQN_OK) return ret;
    }
  return VQN_OK;
}

// The stream is laid out direction by direction, whereas memory is laid out gate by gate, hence
// the subspans. With I = 3, H = 2 and two directions, each input array has 12 weights and the
// backward block starts at 1 · 2 · 3 = 6. A failed read returns at once and leaves the remaining
// blocks at zero.
int VqnLstm::LoadBin(std::istream& stream) {
  const size_t units = static_cast<size_t>(num_output), inputs = static_cast<size_t>(num_input);
  for (int q = 0; q < kGates; ++q) {
    input_weights[q].assign(direction * units * inputs, 0.0f);
    recurrent_weights[q].assign(direction * units * units, 0.0f);
    input_bias[q].assign(direction * units, 0.0f);
    recurrent_bias[q].assign(direction * units, 0.0f);
  }
  for (int32_t d = 0; d < direction; ++d) {
    for (int q = 0; q < kGates; ++q) {
      int ret =
          ReadWeights<float>(stream, std::span(input_weights[q]).subspan(d * units * inputs, units * inputs), tag_);
      if (ret != VQN_OK) return ret;
    }
    for (int q = 0; q < kGates; ++q) {
      int ret =
          ReadWeights<float>(stream, std::span(recurrent_weights[q]).subspan(d * units * units, units * units), tag_);
      if (ret != VQN_OK) return ret;
    }
    if (int ret = ReadBiases(stream, d, tag_); ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

// Keeps one output plane per input step and sets the width to H per direction: 10 planes with H =
// 64 and two directions become 10 planes of 128 values.
int VqnLstm::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // A step is multiplied with whole weight rows: steps of another length have no product.
  if (in.w != num_input) {
    VQN_LOGE(tag_, "steps of %d values for %d inputs, layer:%s", in.w, num_input, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  dimension = {in.n, in.c, 1, direction * num_output};
  return VQN_OK;
}

// Empties the state instead of zeroing it, because Forward takes an empty vector as the sign to
// start from zeros.
int VqnLstm::ClearCalcCache() {
  hidden_state.clear();
  cell_state.clear();
  return VQN_OK;
}

// The batch must be 1 because the layer holds a single set of states; several sequences would have
// to share it.
int VqnLstm::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  auto& in = inputs[0];
  if (in->n != 1) {
    VQN_LOGE(tag_, "does not support, n:%d", in->n);
    return VQN_ERR_NOT_SUPPORTED;
  }
  const size_t state_size = static_cast<size_t>(direction) * num_output;
  // Only an empty state is filled. Zeroing it on each call would break a sequence that is fed in
  // chunks.
  if (hidden_state.empty()) hidden_state.assign(state_size, 0.0f);
  if (cell_state.empty()) cell_state.assign(state_size, 0.0f);
  int ret = PrepareFp32Input(tag_, layer_name, resource, prepare_only, inputs, outputs);
  VqnBlobDimension_ shape{};
  if (ret == VQN_OK) ret = GetOutputblobDimension(0, shape, inputs);
  std::shared_ptr<VqnBuff> from, to;
  if (ret == VQN_OK) ret = MoveBuffers(tag_, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, shape, from, to);
  // A preparing call ends here, with shapes, buffers and state set up but no step computed, so the
  // state does not advance.
  if (ret != VQN_OK || prepare_only) return ret;
  // The casts rely on MoveBuffers having been asked for VQN_FP32_NCHW buffers.
  auto* input = static_cast<VqnBuffFp32*>(from.get());
  auto* output = static_cast<VqnBuffFp32*>(to.get());
  if ((ret = LSTM(input, output)) != VQN_OK) {
    VQN_LOGE(tag_, "do lstm failed, ret:%d", ret);
    return ret;
  }
  // With one direction the assignment is skipped and `ret` keeps the VQN_OK of the forward pass.
  if (direction == 2 && (ret = ReverseLSTM(input, output)) != VQN_OK)
    VQN_LOGE(tag_, "do reverse lstm failed, ret:%d", ret);
  return ret;
}

int VqnLstm::LSTM(VqnBuffFp32* input, VqnBuffFp32* output) {
  return PlainDirection(ArraysOf(*this, input_weights, recurrent_weights), 0, input, output);
}

int VqnLstm::ReverseLSTM(VqnBuffFp32* input, VqnBuffFp32* output) {
  return PlainDirection(ArraysOf(*this, input_weights, recurrent_weights), 1, input, output);
}

// The processor is tested at run time, so a layer created for the AVX mode still works without
// AVX2 by taking the scalar path of the base class.
int VqnLstmAVX::LSTM(VqnBuffFp32* input, VqnBuffFp32* output) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLstm::LSTM(input, output);
  return LSTM_avx(input, output);
}

int VqnLstmAVX::ReverseLSTM(VqnBuffFp32* input, VqnBuffFp32* output) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLstm::ReverseLSTM(input, output);
  return ReverseLSTM_avx(input, output);
}

// Does not test for AVX2 itself; LSTM does so before calling it. The FMA variant is preferred
// where the processor has it.
int VqnLstmAVX::LSTM_avx(VqnBuffFp32* input, VqnBuffFp32* output) {
  VqnLstmAVXImpl impl(*this);
  if (VqnDevInfo::IsSupportFMAInner()) return impl.LSTM_fma(ViewOf(input), ViewOf(output));
  return impl.LSTM_avx(ViewOf(input), ViewOf(output));
}

int VqnLstmAVX::ReverseLSTM_avx(VqnBuffFp32* input, VqnBuffFp32* output) {
  VqnLstmAVXImpl impl(*this);
  if (VqnDevInfo::IsSupportFMAInner()) return impl.ReverseLSTM_fma(ViewOf(input), ViewOf(output));
  return impl.ReverseLSTM_avx(ViewOf(input), ViewOf(output));
}

// Captures the views at construction, so an instance must be used up before the layer's arrays
// change, as the callers do by building one per call.
VqnLstmAVXImpl::VqnLstmAVXImpl(VqnLstm& layer)
    : arrays(ArraysOf(layer, layer.input_weights, layer.recurrent_weights)) {}

// Replaces the float loader instead of extending it, because each weight takes one byte in the
// stream. The inherited float weight arrays stay untouched, while the biases go through the shared
// ReadBiases. The order of the blocks is that of the float form.
int VqnLstmWtsInt8ActFp32::LoadBin(std::istream& stream) {
  const size_t units = static_cast<size_t>(num_output), inputs = static_cast<size_t>(num_input);
  for (int q = 0; q < kGates; ++q) {
    input_weights_int8[q].assign(direction * units * inputs, 0);
    recurrent_weights_int8[q].assign(direction * units * units, 0);
    input_bias[q].assign(direction * units, 0.0f);
    recurrent_bias[q].assign(direction * units, 0.0f);
  }
  for (int32_t d = 0; d < direction; ++d) {
    for (int q = 0; q < kGates; ++q) {
      auto rows = std::span(input_weights_int8[q]).subspan(d * units * inputs, units * inputs);
      if (int ret = ReadWeights<int8_t>(stream, rows, tag_); ret != VQN_OK) return ret;
    }
    for (int q = 0; q < kGates; ++q) {
      auto rows = std::span(recurrent_weights_int8[q]).subspan(d * units * units, units * units);
      if (int ret = ReadWeights<int8_t>(stream, rows, tag_); ret != VQN_OK) return ret;
    }
    if (int ret = ReadBiases(stream, d, tag_); ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

// Each unit reads a scale pair; a table with fewer than two scales a unit cannot dequantise the weights.
static int CheckScales(const VqnLstmWtsInt8ActFp32& layer, const char* tag) {
  // A missing table counts as zero scales. The highest index read is 2(H − 1) + 1, so 64 units
  // need 128 entries; a longer table is accepted.
  if (layer.weight_scales && layer.weight_scale_count >= 2 * static_cast<size_t>(layer.num_output)) return VQN_OK;
  VQN_LOGE(tag, "found %zu weight scales for %d units, layer:%s", layer.weight_scales ? layer.weight_scale_count : 0,
           layer.num_output, layer.layer_name.c_str());
  return VQN_ERR_QUANT_TABLE;
}

// The scales are checked before the views are built, since the views carry the table as a bare
// pointer without its length.
int VqnLstmWtsInt8ActFp32::LSTM(VqnBuffFp32* input, VqnBuffFp32* output) {
  if (int ret = CheckScales(*this, tag_); ret != VQN_OK) return ret;
  return PlainDirection(ArraysOf(*this, input_weights_int8, recurrent_weights_int8), 0, input, output);
}

int VqnLstmWtsInt8ActFp32::ReverseLSTM(VqnBuffFp32* input, VqnBuffFp32* output) {
  if (int ret = CheckScales(*this, tag_); ret != VQN_OK) return ret;
  return PlainDirection(ArraysOf(*this, input_weights_int8, recurrent_weights_int8), 1, input, output);
}

// The scalar fallback checks the scales in the base class, and LSTM_avx checks them on the vector
// path, so either route has them verified once per pass.
int VqnLstmAVX2WtsInt8ActFp32::LSTM(VqnBuffFp32* input, VqnBuffFp32* output) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLstmWtsInt8ActFp32::LSTM(input, output);
  return LSTM_avx(input, output);
}

int VqnLstmAVX2WtsInt8ActFp32::ReverseLSTM(VqnBuffFp32* input, VqnBuffFp32* output) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLstmWtsInt8ActFp32::ReverseLSTM(input, output);
  return ReverseLSTM_avx(input, output);
}

int VqnLstmAVX2WtsInt8ActFp32::LSTM_avx(VqnBuffFp32* input, VqnBuffFp32* output) {
  if (int ret = CheckScales(*this, tag_); ret != VQN_OK) return ret;
  VqnLstmAVX2WtsInt8ActFp32Impl impl(*this);
  if (VqnDevInfo::IsSupportFMAInner()) return impl.LSTM_fma(ViewOf(input), ViewOf(output));
  return impl.LSTM_avx(ViewOf(input), ViewOf(output));
}

// Like the forward variant, this needs AVX2 to have been confirmed by the caller and picks FMA on
// its own.
int VqnLstmAVX2WtsInt8ActFp32::ReverseLSTM_avx(VqnBuffFp32* input, VqnBuffFp32* output) {
  if (int ret = CheckScales(*this, tag_); ret != VQN_OK) return ret;
  VqnLstmAVX2WtsInt8ActFp32Impl impl(*this);
  if (VqnDevInfo::IsSupportFMAInner()) return impl.ReverseLSTM_fma(ViewOf(input), ViewOf(output));
  return impl.ReverseLSTM_avx(ViewOf(input), ViewOf(output));
}

// Passing the int8 rows makes ArraysOf deduce int8_t, which is also what fills in the
// weight_scales pointer. The layer keeps ownership of the table.
VqnLstmAVX2WtsInt8ActFp32Impl::VqnLstmAVX2WtsInt8ActFp32Impl(VqnLstmWtsInt8ActFp32& layer)
    : arrays(ArraysOf(layer, layer.input_weights_int8, layer.recurrent_weights_int8)) {}

}  // namespace vqn
