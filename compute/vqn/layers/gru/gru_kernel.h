#pragma once

#include <cstdint>
#include <cstring>

#include "compute/vqn/layers/gru/gru.h"
#include "compute/vqn/layers/math/gate_products.h"

// The one GRU recurrence, for a lane type, a form (standard or Keras), a candidate activation and a weight type. A step
// first forms every unit's gate sums from the previous state, then the gates and the new state, whole vectors of
// units and then the tail, so every unit sees the state of the previous step.
namespace vqn::lanes {
namespace {

template <typename W>
struct GruRun {
  int num_input = 0;   // I
  int num_output = 0;  // H
  const W* input_weights[VQNGRU::kGates] = {};
  const W* recurrent_weights[VQNGRU::kGates] = {};
  const float* combined_bias[2] = {};  // r, z
  const float* input_bias_n = nullptr;
  const float* recurrent_bias_n = nullptr;
  const float* scales = nullptr;  // int8 weights: one a unit
  float* scratch[VQNGRU::kScratchCount] = {};
  float* hidden = nullptr;  // H
  const float* input = nullptr;
  int64_t input_step = 0;
  float* output = nullptr;
  int64_t output_step = 0;
  int steps = 0;
};

template <typename L>
typename L::V GruSigmoid(typename L::V x) {
  return L::Div(L::Set(1.0f), L::Add(L::Exp(L::Sub(L::Zero(), x)), L::Set(1.0f)));
}

// 2 / (e^−2x + 1) − 1.
template <typename L>
typename L::V GruTanh(typename L::V x) {
  return L::Sub(L::Div(L::Set(2.0f), L::Add(L::Exp(L::Mul(L::Set(-2.0f), x)), L::Set(1.0f))), L::Set(1.0f));
}

// The gates and the new state of units [from, to) into y.
template <typename L, bool kKeras, bool kSigmoid, typename W>
void GruUpdate(const GruRun<W>& g, int from, int to, float* y) {
  using V = typename L::V;
  for (int k = from; k + L::kWidth <= to; k += L::kWidth) {
    V z = GruSigmoid<L>(L::Load(g.scratch[VQNGRU::kUpdate] + k));
    V candidate_state = L::Load(g.scratch[VQNGRU::kCandidateState] + k);
    // The Keras form applied the reset gate before the product.
    if constexpr (!kKeras)
      candidate_state = L::Mul(GruSigmoid<L>(L::Load(g.scratch[VQNGRU::kReset] + k)), candidate_state);
    V sum = L::Add(L::Load(g.scratch[VQNGRU::kCandidateInput] + k), candidate_state);
    V n = kSigmoid ? GruSigmoid<L>(sum) : GruTanh<L>(sum);
    V h = L::Load(g.hidden + k);
    L::Store(y + k, L::Add(L::Mul(z, h), L::Mul(L::Sub(L::Set(1.0f), z), n)));
  }
}

template <typename L, bool kKeras, bool kSigmoid, typename W>
void GruRecurrence(const GruRun<W>& g) {
  const int inputs = g.num_input, units = g.num_output;
  constexpr int kStateRows = kKeras ? 2 : 3;  // the Keras form multiplies the candidate's row with the reset state
  float* reset = g.scratch[VQNGRU::kReset];
  float* update = g.scratch[VQNGRU::kUpdate];
  float* candidate_input = g.scratch[VQNGRU::kCandidateInput];
  float* candidate_state = g.scratch[VQNGRU::kCandidateState];
  for (int t = 0; t < g.steps; ++t) {
    const float* x = g.input + t * g.input_step;
    float* y = g.output + t * g.output_step;
    for (int k = 0; k < units; ++k) {
      float from_input[3], from_state[3];
      GateProducts<L, 3>(g.input_weights, static_cast<int64_t>(k) * inputs, x, inputs, from_input);
      GateProducts<L, kStateRows>(g.recurrent_weights, static_cast<int64_t>(k) * units, g.hidden, units, from_state);
      float scale = g.scales ? g.scales[k] : 1.0f;
      reset[k] = g.combined_bias[0][k] + (from_input[0] + from_state[0]) * scale;
      update[k] = g.combined_bias[1][k] + (from_input[1] + from_state[1]) * scale;
      candidate_input[k] = g.input_bias_n[k] + from_input[2] * scale;
      if constexpr (!kKeras) candidate_state[k] = g.recurrent_bias_n[k] + from_state[2] * scale;
    }
    if constexpr (kKeras) {
      // The reset state r ∘ h, then the candidate's recurrent row times it.
      float* reset_state = g.scratch[VQNGRU::kCandidate];
      int k = 0;
      for (; k + L::kWidth <= units; k += L::kWidth)
        L::Store(reset_state + k, L::Mul(GruSigmoid<L>(L::Load(reset + k)), L::Load(g.hidden + k)));
      for (; k < units; ++k) reset_state[k] = GruSigmoid<Scalar>(reset[k]) * g.hidden[k];
      const W* candidate_row[1] = {g.recurrent_weights[2]};
      for (k = 0; k < units; ++k) {
        float sum;
        GateProducts<L, 1>(candidate_row, static_cast<int64_t>(k) * units, reset_state, units, &sum);
        candidate_state[k] = g.recurrent_bias_n[k] + sum * (g.scales ? g.scales[k] : 1.0f);
      }
    }
    int whole = units - units % L::kWidth;
    GruUpdate<L, kKeras, kSigmoid>(g, 0, whole, y);
    GruUpdate<Scalar, kKeras, kSigmoid>(g, whole, units, y);
    std::memcpy(g.hidden, y, sizeof(float) * units);
  }
}

// The form chosen at run time.
template <typename L, typename W>
void RunGru(const GruRun<W>& g, bool keras, bool sigmoid) {
  if (keras)
    sigmoid ? GruRecurrence<L, true, true>(g) : GruRecurrence<L, true, false>(g);
  else
    sigmoid ? GruRecurrence<L, false, true>(g) : GruRecurrence<L, false, false>(g);
}

// A float layer's arrays as a kernel object holds them.
inline GruRun<float> RunOf(const VqnGruAVXImpl& impl) {
  GruRun<float> g;
  g.num_input = impl.num_input;
  g.num_output = impl.num_output;
  for (int q = 0; q < VQNGRU::kGates; ++q) {
    g.input_weights[q] = impl.input_weights[q].data;
    g.recurrent_weights[q] = impl.recurrent_weights[q].data;
  }
  for (int q = 0; q < 2; ++q) g.combined_bias[q] = impl.combined_bias[q].data;
  g.input_bias_n = impl.input_bias_n.data;
  g.recurrent_bias_n = impl.recurrent_bias_n.data;
  for (int s = 0; s < VQNGRU::kScratchCount; ++s) g.scratch[s] = impl.gate_scratch[s].data;
  g.hidden = impl.hidden_state;
  g.input = impl.input;
  g.input_step = impl.input_step;
  g.output = impl.output;
  g.output_step = impl.output_step;
  g.steps = impl.steps;
  return g;
}

}  // namespace
}  // namespace vqn::lanes
