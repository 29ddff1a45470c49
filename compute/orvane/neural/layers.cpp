#include "compute/orvane/neural/layers.h"

#include <algorithm>
#include <cmath>

#include "compute/orvane/base/log.h"
#include "compute/orvane/kernels/network_kernels.h"
#include "compute/orvane/math/activations.h"

namespace orvane {
namespace {

constexpr char kTag[] = "layer";

// Signed bytes times 2^-quant_bits, or floats as they are.
std::vector<float> Convert(const void* values, size_t count, const nn_layer_params& params) {
  std::vector<float> out(count);
  if (count == 0 || values == nullptr) return out;
  if (params.weight_mode == kWeights8Bit) {
    const auto scale = static_cast<float>(1.0 / std::ldexp(1.0, params.quant_bits));
    const auto* bytes = static_cast<const int8_t*>(values);
    for (size_t i = 0; i < count; ++i) out[i] = bytes[i] * scale;
  } else {
    std::copy_n(static_cast<const float*>(values), count, out.begin());
  }
  return out;
}

bool Acceptable(const nn_layer_params* params) {
  return params != nullptr && params->input_size >= 0 && params->units > 0 &&
         (params->weight_mode == kWeightsFloat || params->weight_mode == kWeights8Bit);
}

Activation* CandidateActivation(int code) {
  switch (code) {
    case kActSigmoid:
      return MISTRA_sigmoid;
    case kActTanh:
      return MISTRA_tansig;
    case kActRelu:
      return MISTRA_relu;
    default:
      return nullptr;
  }
}

size_t Size(int a, int b) { return static_cast<size_t>(a) * static_cast<size_t>(b); }

struct DenseLayer final : nn_layer {
  void Run(const float* input, float* output) override {
    if (input == nullptr || output == nullptr) return;
    MISTRA_orvane_dense_flt32(weights.data(), bias.data(), input, units, std::max(input_size, 0), output);
    if (Activation* act = CandidateActivation(activation)) {
      for (int i = 0; i < units; ++i) output[i] = act(output[i]);
    }
  }

  int32_t activation = kActNone;
  std::vector<float> weights;  // units × input_size.
  std::vector<float> bias;
};

struct GruLayer final : nn_layer {
  // h is the output buffer, which holds the previous state.
  void Run(const float* x, float* h) override {
    if (x == nullptr || h == nullptr) return;
    const size_t block_w = Size(units, input_size), block_u = Size(units, units);
    MISTRA_orvane_rnn_gate_flt32(w.data(), u.data(), bias.data(), x, h, units, input_size, z.data());
    MISTRA_orvane_rnn_gate_flt32(w.data() + block_w, u.data() + block_u, bias.data() + units, x, h, units, input_size,
                                 r.data());
    for (int i = 0; i < units; ++i) {
      z[i] = MISTRA_sigmoid(z[i]);
      r[i] = MISTRA_sigmoid(r[i]);
    }
    // Into a buffer of its own, so that every unit sees the old state.
    MISTRA_orvane_gru_o_gate_flt32(w.data() + 2 * block_w, u.data() + 2 * block_u, bias.data() + 2 * units, x, h,
                                   r.data(), z.data(), units, input_size, candidate.data(), act);
    std::copy(candidate.begin(), candidate.end(), h);
  }

  Activation* act = nullptr;
  std::vector<float> w, bias, u;  // Blocks update, reset, candidate.
  std::vector<float> z, r, candidate;
};

struct LstmLayer final : nn_layer {
  void Run(const float* x, float* h) override {
    if (x == nullptr || h == nullptr) return;
    const size_t block_w = Size(units, input_size), block_u = Size(units, units);
    std::vector<float>* gates[] = {&i, &f, &g, &o};
    for (int gate = 0; gate < 4; ++gate) {
      MISTRA_orvane_rnn_gate_flt32(w.data() + gate * block_w, u.data() + gate * block_u, bias.data() + gate * units, x,
                                   h, units, input_size, gates[gate]->data());
    }
    for (int k = 0; k < units; ++k) {
      c[k] = MISTRA_sigmoid(i[k]) * MISTRA_tansig(g[k]) + MISTRA_sigmoid(f[k]) * c[k];
      h[k] = MISTRA_sigmoid(o[k]) * MISTRA_tansig(c[k]);
    }
  }

  std::vector<float> w, u, bias;  // Blocks input, forget, cell candidate, output.
  std::vector<float> i, f, g, o, c;
};

template <typename Layer>
Layer* Head(Layer* layer, int kind, const nn_layer_params& params) {
  layer->kind = kind;
  layer->input_size = params.input_size;
  layer->units = params.units;
  return layer;
}

}  // namespace
}  // namespace orvane

using orvane::Size;

nn_layer* MISTRA_layer_dense_open(const dense_params_t* params) {
  if (!orvane::Acceptable(params)) return nullptr;
  auto* layer = orvane::Head(new orvane::DenseLayer, kLayerDense, *params);
  layer->activation = params->activation;
  layer->weights = orvane::Convert(params->weights, Size(params->units, params->input_size), *params);
  layer->bias = orvane::Convert(params->bias, params->units, *params);
  return layer;
}

nn_layer* MISTRA_layer_gru_open(const nn_layer_params* params) {
  if (!orvane::Acceptable(params) || orvane::CandidateActivation(params->activation) == nullptr) return nullptr;
  auto* layer = orvane::Head(new orvane::GruLayer, kLayerGru, *params);
  const int units = params->units;
  layer->act = orvane::CandidateActivation(params->activation);
  layer->w = orvane::Convert(params->weights, 3 * Size(units, params->input_size), *params);
  layer->u = orvane::Convert(params->recurrent_weights, 3 * Size(units, units), *params);
  layer->bias = orvane::Convert(params->bias, 3 * Size(units, 1), *params);
  layer->z.resize(units);
  layer->r.resize(units);
  layer->candidate.resize(units);
  return layer;
}

nn_layer* MISTRA_layer_lstm_open(const nn_layer_params* params) {
  if (!orvane::Acceptable(params)) return nullptr;
  auto* layer = orvane::Head(new orvane::LstmLayer, kLayerLstm, *params);
  const int units = params->units;
  layer->w = orvane::Convert(params->weights, 4 * Size(units, params->input_size), *params);
  layer->u = orvane::Convert(params->recurrent_weights, 4 * Size(units, units), *params);
  layer->bias = orvane::Convert(params->bias, 4 * Size(units, 1), *params);
  for (auto* buffer : {&layer->i, &layer->f, &layer->g, &layer->o, &layer->c}) buffer->resize(units);
  return layer;
}

void MISTRA_layer_dense_run(nn_layer* layer, const float* input, float* output) {
  if (layer != nullptr) layer->Run(input, output);
}
void MISTRA_layer_gru_run(nn_layer* layer, const float* input, float* output) {
  if (layer != nullptr) layer->Run(input, output);
}
void MISTRA_layer_lstm_run(nn_layer* layer, const float* input, float* output) {
  if (layer != nullptr) layer->Run(input, output);
}

void MISTRA_layer_dense_close(nn_layer* layer) { delete layer; }
void MISTRA_layer_gru_close(nn_layer* layer) { delete layer; }
void MISTRA_layer_lstm_close(nn_layer* layer) { delete layer; }

nn_layer* MISTRA_layer_open(int kind, const nn_layer_params* params) {
  switch (kind) {
    case kLayerDense:
      return MISTRA_layer_dense_open(params);
    case kLayerLstm:
      return MISTRA_layer_lstm_open(params);
    case kLayerGru:
      return MISTRA_layer_gru_open(params);
    default:
      ORVANE_LOG(orvane::kTag, "Wrong layer type %d\n", kind);
      return nullptr;
  }
}

void MISTRA_layer_close(nn_layer* layer) {
  if (layer == nullptr) return;
  if (layer->kind < kLayerDense || layer->kind > kLayerGru) {
    ORVANE_LOG(orvane::kTag, "Wrong layer type %d\n", layer->kind);
  }
  delete layer;
}
