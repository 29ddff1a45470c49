/*
 * Runs a gated recurrent unit over each image of a batch, with the channels as time steps. Loading
 * fixes the sizes and form first, then reads weights and biases; Forward sizes the hidden state,
 * prepares the buffers and calls GRU once for each image. GRU picks a form by the Keras flag and
 * the activation, and PlainForm or VqnGruAVXImpl gathers pointers into the layer's arrays for the
 * kernel. Hidden state carries from call to call, so the order of calls matters until
 * ClearCalcCache zeroes it.
 */
#include "compute/vqn/layers/gru/gru.h"

#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/gru/gru_kernel.h"

namespace vqn {

VqnLayerPtr create_VQNGRU() { return CreateLayer<VQNGRU>(); }
VqnLayerPtr create_VqnGruAVX() { return CreateLayer<VqnGruAVX>(); }
VqnLayerPtr create_VqnGruWtsInt8ActFp32() { return CreateLayer<VqnGruWtsInt8ActFp32>(); }

std::span<const VqnLayerRow> GruRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VQNGRU, {"GRU"}},
      {VQNRUNNINGMODE_AVX, create_VqnGruAVX, {"GRU"}},
      {VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, create_VqnGruWtsInt8ActFp32, {"GRU"}},
  };
  return kRows;
}

namespace {

// Larger layers than any model holds would overflow the sizes of the weight arrays.
constexpr int64_t kMaxUnits = 1 << 14;

VqnBuffFp32Proxy ViewOf(VqnBuffFp32* buffer) {
  VqnBuffFp32Proxy view;
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(buffer, &view);
  return view;
}

// Image `image` of the buffers and the layer's arrays other than its weights.
template <typename W>
lanes::GruRun<W> RunOf(VQNGRU& layer, const std::vector<W> (&input_weights)[VQNGRU::kGates],
                       const std::vector<W> (&recurrent_weights)[VQNGRU::kGates], const VqnBuffFp32Proxy& in,
                       const VqnBuffFp32Proxy& out, int32_t image) {
  // The struct borrows pointers into the layer's vectors and the buffers. It is built anew for
  // each image, so it does not outlast a resize of those arrays.
  lanes::GruRun<W> g;
  g.num_input = layer.num_input;
  g.num_output = layer.num_output;
  for (int q = 0; q < VQNGRU::kGates; ++q) {
    g.input_weights[q] = input_weights[q].data();
    g.recurrent_weights[q] = recurrent_weights[q].data();
  }
  // Gates 0 and 1 take the sum of their two biases, while gate 2 passes its input and recurrent
  // biases separately.
  for (int q = 0; q < 2; ++q) g.combined_bias[q] = layer.combined_bias[q].data();
  g.input_bias_n = layer.input_bias[2].data();
  g.recurrent_bias_n = layer.recurrent_bias[2].data();
  // The images share this scratch space, so they cannot run at the same time on one layer.
  for (int s = 0; s < VQNGRU::kScratchCount; ++s) g.scratch[s] = layer.gate_scratch[s].data();
  // Each image has its own row of state: with 64 units, image 2 starts at element 128. The
  // multiplication is done in 64 bits.
  g.hidden = layer.hidden_state.data() + static_cast<int64_t>(image) * layer.num_output;
  g.input = in.data + image * in.batch_stride;
  // Moving by one plane moves by one time step, which is why `steps` below is the channel count.
  g.input_step = in.plane_stride;
  g.output = out.data + image * out.batch_stride;
  g.output_step = out.plane_stride;
  g.steps = in.c;
  return g;
}

}  // namespace

int VQNGRU::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject()) return VQN_ERR_MODEL_PARAM;
  // Both sizes are bounded before they are stored, because LoadBin multiplies them to size its
  // arrays.
  for (const char* key : {"num_output", "num_input"}) {
    const Json::Value& value = param[key];
    if (!value.isInt() || value.asInt64() < 1 || value.asInt64() > kMaxUnits) return VQN_ERR_MODEL_PARAM;
  }
  num_output = param["num_output"].asInt();
  num_input = param["num_input"].asInt();
  const Json::Value& activation = param["activation_fuc"];
  // A missing or null activation means tanh, kind 0; sigmoid is kind 1. A value that is neither
  // null nor a string fails the load.
  if (activation.isNull()) {
    activation_kind = 0;
  } else if (activation.isString()) {
    activation_fuc = activation.asString();
    if (activation_fuc == "tanh") activation_kind = 0;
    if (activation_fuc == "sigmoid") activation_kind = 1;
  } else {
    return VQN_ERR_MODEL_PARAM;
  }
  const Json::Value& keras = param["is_keras_version"];
  if (!keras.isNull() && !keras.isBool()) return VQN_ERR_MODEL_PARAM;
  // A missing flag selects the form that is not Keras.
  is_keras_version = keras.isBool() && keras.asBool();
  return VQN_OK;
}

// The layer can be described in JSON only, so the token form is refused without reading a token.
int VQNGRU::LoadParam(VqnTokenList&, bool) { return VQN_ERR_NOT_SUPPORTED; }

// Reads the input biases of each gate, then the recurrent ones, as floats even for the int8 class.
// Both LoadBin versions call it last, because the biases follow the weights in the stream.
int VQNGRU::ReadBiases(std::istream& stream) {
  const size_t units = static_cast<size_t>(num_output);
  for (auto* biases : {input_bias, recurrent_bias})
    for (int q = 0; q < kGates; ++q) {
      biases[q].assign(units, 0.0f);
      if (int ret = ReadWeights<float>(stream, std::span(biases[q]), tag_); ret != VQN_OK) return ret;
    }
  // The sums are made once at load time so that the first two gates need one addition per unit
  // instead of two.
  for (int q = 0; q < 2; ++q) {
    combined_bias[q].resize(units);
    for (size_t k = 0; k < units; ++k) combined_bias[q][k] = input_bias[q][k] + recurrent_bias[q][k];
  }
  // The scratch arrays are sized here, on the path both weight formats share, as their length
  // depends on the unit count alone.
  for (auto& scratch : gate_scratch) scratch.assign(units, 0.0f);
  return VQN_OK;
}

// The stream holds the input weights of each gate, then the recurrent weights, then the biases.
// With three gates, 3 inputs and 2 units that is 3 · 6 + 3 · 4 + 6 · 2 = 42 floats. The parameters
// must be loaded first, since the sizes come from them.
int VQNGRU::LoadBin(std::istream& stream) {
  const size_t units = static_cast<size_t>(num_output), inputs = static_cast<size_t>(num_input);
  for (int q = 0; q < kGates; ++q) {
    input_weights[q].assign(units * inputs, 0.0f);
    if (int ret = ReadWeights<float>(stream, std::span(input_weights[q]), tag_); ret != VQN_OK) return ret;
  }
  for (int q = 0; q < kGates; ++q) {
    recurrent_weights[q].assign(units * units, 0.0f);
    if (int ret = ReadWeights<float>(stream, std::span(recurrent_weights[q]), tag_); ret != VQN_OK) return ret;
  }
  return ReadBiases(stream);
}

// Keeps the same order as the float version but fills the int8 arrays and leaves the float weights
// untouched, so this class needs its own PlainForm.
int VqnGruWtsInt8ActFp32::LoadBin(std::istream& stream) {
  const size_t units = static_cast<size_t>(num_output), inputs = static_cast<size_t>(num_input);
  for (int q = 0; q < kGates; ++q) {
    input_weights_int8[q].assign(units * inputs, 0);
    if (int ret = ReadWeights<int8_t>(stream, std::span(input_weights_int8[q]), tag_); ret != VQN_OK) return ret;
  }
  for (int q = 0; q < kGates; ++q) {
    recurrent_weights_int8[q].assign(units * units, 0);
    if (int ret = ReadWeights<int8_t>(stream, std::span(recurrent_weights_int8[q]), tag_); ret != VQN_OK) return ret;
  }
  return ReadBiases(stream);
}

int VQNGRU::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // A step is multiplied with whole weight rows: steps of another length have no product.
  if (in.w != num_input) {
    VQN_LOGE(tag_, "steps of %d values for %d inputs, layer:%s", in.w, num_input, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  // Each step gives one row of unit values: 10 steps of 32 values with 64 units become 10 channels
  // of height 1 and width 64.
  dimension = {in.n, in.c, 1, num_output};
  return VQN_OK;
}

int VQNGRU::ClearCalcCache() {
  // The values are zeroed but the size is kept, so the next Forward with the same batch need not
  // allocate again.
  std::fill(hidden_state.begin(), hidden_state.end(), 0.0f);
  return VQN_OK;
}

int VQNGRU::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  auto& in = inputs[0];
  // A negative count has to be refused before the conversions to unsigned types below.
  if (in->n < 0) return VQN_ERR_INTERNAL;
  // Another number of images is another set of streams: each starts from zero.
  if (!hidden_ready || hidden_rows != static_cast<uint32_t>(in->n)) {
    // This also happens on a prepare pass. While the batch size stays the same the block is
    // skipped, and each image continues from the state its last call left.
    hidden_state.assign(static_cast<size_t>(in->n) * num_output, 0.0f);
    hidden_rows = static_cast<uint32_t>(in->n);
    hidden_ready = true;
  }
  // From here each step runs only if the one before succeeded: the output shape is derived from
  // the prepared input, and the buffers are obtained for that shape.
  int ret = PrepareFp32Input(tag_, layer_name, resource, prepare_only, inputs, outputs);
  VqnBlobDimension_ shape{};
  if (ret == VQN_OK) ret = GetOutputblobDimension(0, shape, inputs);
  std::shared_ptr<VqnBuff> from, to;
  if (ret == VQN_OK) ret = MoveBuffers(tag_, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, shape, from, to);
  if (ret != VQN_OK || prepare_only) return ret;
  // Images run one after another over the shared scratch space, each with its own hidden row. If
  // one fails, those before it have already been processed.
  for (int32_t image = 0; image < in->n; ++image) {
    ret = GRU(static_cast<VqnBuffFp32*>(from.get()), static_cast<VqnBuffFp32*>(to.get()), image);
    if (ret != VQN_OK) {
      VQN_LOGE(tag_, "do gru failed, ret:%d", ret);
      return ret;
    }
  }
  return VQN_OK;
}

int VQNGRU::GRU(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image) {
  // The Keras flag picks the pair of forms and the activation picks within it; the four named
  // forms differ only in the two flags they pass to PlainForm.
  if (is_keras_version)
    return activation_kind ? Keras_GRU_Sigmoid(input, output, image) : Keras_GRU_Tanh(input, output, image);
  return activation_kind ? GRU_Sigmoid(input, output, image) : GRU_Tanh(input, output, image);
}

int VQNGRU::GRU_Tanh(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image) {
  return PlainForm(input, output, image, false, false);
}
int VQNGRU::GRU_Sigmoid(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image) {
  return PlainForm(input, output, image, false, true);
}
int VQNGRU::Keras_GRU_Tanh(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image) {
  return PlainForm(input, output, image, true, false);
}
int VQNGRU::Keras_GRU_Sigmoid(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image) {
  return PlainForm(input, output, image, true, true);
}

int VQNGRU::PlainForm(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image, bool keras, bool sigmoid) {
  lanes::RunGru<lanes::Scalar>(RunOf(*this, input_weights, recurrent_weights, ViewOf(input), ViewOf(output), image),
                               keras, sigmoid);
  return VQN_OK;
}

int VqnGruWtsInt8ActFp32::PlainForm(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image, bool keras, bool sigmoid) {
  // Each unit reads one scale; a table with fewer cannot dequantise the weights.
  if (!weight_scales || weight_scale_count < static_cast<size_t>(num_output)) {
    VQN_LOGE(tag_, "found %zu weight scales for %d units, layer:%s", weight_scales ? weight_scale_count : 0, num_output,
             layer_name.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  auto g = RunOf(*this, input_weights_int8, recurrent_weights_int8, ViewOf(input), ViewOf(output), image);
  // RunOf does not set the scales, so they are added before the kernel starts. The table stays
  // owned by the layer.
  g.scales = weight_scales.get();
  lanes::RunGru<lanes::Scalar>(g, keras, sigmoid);
  return VQN_OK;
}

int VqnGruAVX::GRU(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image) {
  // The processor is tested on each call, and without AVX2 the plain scalar path gives the result
  // from the same weights and state.
  if (VqnDevInfo::IsSupportAVX2(nullptr)) return GRU_avx(input, output, image);
  return VQNGRU::GRU(input, output, image);
}

int VqnGruAVX::GRU_avx(VqnBuffFp32* input, VqnBuffFp32* output, int32_t image) {
  // The helper lives for one image and copies no weights; it works directly on the layer's arrays.
  VqnGruAVXImpl impl(*this, ViewOf(input), ViewOf(output), image);
  // The Keras forms are chosen before the FMA test because they have a single AVX version each.
  // The other forms use fused multiply-add where the processor has it, which rounds once instead
  // of twice and so may differ in the last bits.
  if (is_keras_version) return activation_kind ? impl.Keras_GRU_Sigmoid_avx() : impl.Keras_GRU_Tanh_avx();
  if (VqnDevInfo::IsSupportFMAInner()) return activation_kind ? impl.GRU_Sigmoid_fma() : impl.GRU_Tanh_fma();
  return activation_kind ? impl.GRU_Sigmoid_avx() : impl.GRU_Tanh_avx();
}

// Collects the same arrays as RunOf, but pairs each weight, bias and scratch pointer with its
// length. The layer and both buffers must outlive this object.
VqnGruAVXImpl::VqnGruAVXImpl(VQNGRU& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, int32_t image)
    : num_input(layer.num_input), num_output(layer.num_output) {
  for (int q = 0; q < VQNGRU::kGates; ++q) {
    input_weights[q] = {layer.input_weights[q].data(), layer.input_weights[q].size()};
    recurrent_weights[q] = {layer.recurrent_weights[q].data(), layer.recurrent_weights[q].size()};
  }
  for (int q = 0; q < 2; ++q) combined_bias[q] = {layer.combined_bias[q].data(), layer.combined_bias[q].size()};
  input_bias_n = {layer.input_bias[2].data(), layer.input_bias[2].size()};
  recurrent_bias_n = {layer.recurrent_bias[2].data(), layer.recurrent_bias[2].size()};
  for (int s = 0; s < VQNGRU::kScratchCount; ++s)
    gate_scratch[s] = {layer.gate_scratch[s].data(), layer.gate_scratch[s].size()};
  // This points into the layer's own state rather than a copy, so what is written through it is
  // there for the next call.
  hidden_state = layer.hidden_state.data() + static_cast<int64_t>(image) * layer.num_output;
  input = in.data + image * in.batch_stride;
  input_step = in.plane_stride;
  output = out.data + image * out.batch_stride;
  output_step = out.plane_stride;
  steps = in.c;
}

}  // namespace vqn
