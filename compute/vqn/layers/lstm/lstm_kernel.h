#pragma once

#include <math.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/lstm/lstm.h"
#include "compute/vqn/layers/math/gate_products.h"

// The one LSTM recurrence, for a lane type and a weight type (floats, or int8 codes with a scale per unit for the
// input rows and one for the recurrent rows). A direction runs its time steps forwards or backwards over its own half
// of every array; each unit's four gate rows are multiplied together (gate_products.h).
namespace vqn::lanes {
namespace {

enum LstmGate { kGateI, kGateF, kGateG, kGateO, kGateCount };

template <typename W>
struct LstmDirection {
  int num_input = 0;   // I
  int num_output = 0;  // H
  // This direction's first row of each gate: H rows of I (input) or H (recurrent) weights.
  const W* input_weights[kGateCount] = {};
  const W* recurrent_weights[kGateCount] = {};
  // This direction's first bias of each gate; both are added to the sums.
  const float* input_bias[kGateCount] = {};
  const float* recurrent_bias[kGateCount] = {};
  // Int8 weights: the scale of unit j's input rows is scales[2j], of its recurrent rows scales[2j + 1].
  const float* scales = nullptr;
  float* hidden = nullptr;                // H values: the last output of this direction
  float* cell = nullptr;                  // H values
  float* preactivation[kGateCount] = {};  // H values each
};

struct LstmSequence {
  const float* input = nullptr;  // step t at t · input_step
  int64_t input_step = 0;
  float* output = nullptr;  // this direction's first value of step t at t · output_step
  int64_t output_step = 0;
  int steps = 0;
  bool backwards = false;
};

template <typename L>
typename L::V LstmSigmoid(typename L::V x) {
  return L::Div(L::Set(1.0f), L::Add(L::Exp(L::Sub(L::Zero(), x)), L::Set(1.0f)));
}

// 2 / (e^−2x + 1) − 1, with a true division.
template <typename L>
typename L::V LstmTanh(typename L::V x) {
  return L::Sub(L::Div(L::Set(2.0f), L::Add(L::Exp(L::Mul(L::Set(-2.0f), x)), L::Set(1.0f))), L::Set(1.0f));
}

// The gates, cells and outputs of units [from, to), a whole vector at a time.
template <typename L, typename W>
void LstmActivations(const LstmDirection<W>& d, int from, int to, float* y) {
  for (int j = from; j + L::kWidth <= to; j += L::kWidth) {
    auto i = LstmSigmoid<L>(L::Load(d.preactivation[kGateI] + j));
    auto f = LstmSigmoid<L>(L::Load(d.preactivation[kGateF] + j));
    auto o = LstmSigmoid<L>(L::Load(d.preactivation[kGateO] + j));
    auto g = LstmTanh<L>(L::Load(d.preactivation[kGateG] + j));
    auto c = L::Add(L::Mul(g, i), L::Mul(f, L::Load(d.cell + j)));
    L::Store(d.cell + j, c);
    L::Store(y + j, L::Mul(LstmTanh<L>(c), o));
  }
}

// Runs the direction over the sequence, continuing from its hidden and cell state and leaving them for the next call.
template <typename L, typename W>
void LstmRecurrence(const LstmDirection<W>& d, const LstmSequence& s) {
  const int inputs = d.num_input, units = d.num_output;
  for (int n = 0; n < s.steps; ++n) {
    int t = s.backwards ? s.steps - 1 - n : n;
    const float* x = s.input + t * s.input_step;
    float* y = s.output + t * s.output_step;
    for (int j = 0; j < units; ++j) {
      float from_input[kGateCount], from_state[kGateCount] = {};
      if constexpr (std::is_same_v<W, float>) {
        // One scale for both parts: one set of sums.
        GateSums<L, kGateCount, W> gates;
        gates.Add(d.input_weights, static_cast<int64_t>(j) * inputs, x, inputs);
        gates.Add(d.recurrent_weights, static_cast<int64_t>(j) * units, d.hidden, units);
        gates.Sums(from_input);
      } else {
        GateProducts<L, kGateCount>(d.input_weights, static_cast<int64_t>(j) * inputs, x, inputs, from_input);
        GateProducts<L, kGateCount>(d.recurrent_weights, static_cast<int64_t>(j) * units, d.hidden, units, from_state);
      }
      float input_scale = d.scales ? d.scales[2 * j] : 1.0f;
      float state_scale = d.scales ? d.scales[2 * j + 1] : 1.0f;
      for (int q = 0; q < kGateCount; ++q)
        d.preactivation[q][j] =
            d.input_bias[q][j] + from_input[q] * input_scale + from_state[q] * state_scale + d.recurrent_bias[q][j];
    }
    int whole = units - units % L::kWidth;
    LstmActivations<L>(d, 0, whole, y);
    LstmActivations<Scalar>(d, whole, units, y);
    // Every unit of a step reads the previous step's state.
    std::memcpy(d.hidden, y, sizeof(float) * units);
  }
}

// Direction d (0 forwards, 1 backwards) of a layer over whole buffers: the input's planes are its steps.
template <typename L, typename W>
void RunLstmDirection(const VqnLstmArrays<W>& a, int d, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  const int64_t units = a.num_output;
  LstmDirection<W> direction;
  direction.num_input = a.num_input;
  direction.num_output = a.num_output;
  for (int q = 0; q < kGateCount; ++q) {
    direction.input_weights[q] = a.input_weights[q].data + d * units * a.num_input;
    direction.recurrent_weights[q] = a.recurrent_weights[q].data + d * units * units;
    direction.input_bias[q] = a.input_bias[q].data + d * units;
    direction.recurrent_bias[q] = a.recurrent_bias[q].data + d * units;
    direction.preactivation[q] = a.gate_scratch[q].data;
  }
  direction.scales = a.weight_scales;
  direction.hidden = a.hidden_state.data + d * units;
  direction.cell = a.cell_state.data + d * units;
  LstmSequence sequence{in.data, in.plane_stride, out.data + d * units, out.plane_stride, in.c, d == 1};
  LstmRecurrence<L>(direction, sequence);
}

}  // namespace
}  // namespace vqn::lanes
