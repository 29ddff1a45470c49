#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "compute/vqn/data/quantize.h"
#include "compute/vqn/layers/lstm/lstm_int8.h"

// The one int8 LSTM recurrence, over a policy for the integer products and the state's quantisation (exact sums in
// plain code; the AVX2 byte multiply-adds in their file) and over the activations. A step quantises the state, forms
// every unit's pre-activations from the previous state, then the cells and the outputs.
namespace vqn::lanes {
namespace {

enum class WeightMethod { kPerChannel, kPerTensor, kPerUnit };
enum Int8Gate { kInt8GateI, kInt8GateF, kInt8GateG, kInt8GateO, kInt8GateCount };

struct Int8LstmRun {
  int num_input = 0;   // I
  int num_output = 0;  // H
  // This direction's first row or value of each gate.
  const int8_t* input_weights[kInt8GateCount] = {};
  const int8_t* recurrent_weights[kInt8GateCount] = {};
  const float* input_bias[kInt8GateCount] = {};
  const float* recurrent_bias[kInt8GateCount] = {};
  // −128 times each row's sum of codes, for the products of unsigned codes; null in plain code.
  const int32_t* input_correction[kInt8GateCount] = {};
  const int32_t* recurrent_correction[kInt8GateCount] = {};
  float* preactivation[kInt8GateCount] = {};  // H each
  float* cell = nullptr;                      // H
  WeightMethod method = WeightMethod::kPerUnit;
  const float* weight_scales = nullptr;
  float input_scale = 1;  // of the input codes
  bool dynamic = false;
  bool approximate = false;
  // The unsigned products may count odd codes one higher in whole blocks and in the tail columns.
  bool halved_blocks = false;
  bool halved_tail = false;
  float* hidden = nullptr;         // dynamic: H floats
  int8_t* hidden_codes = nullptr;  // static: H codes of the output scale
  float output_scale = 1;          // static
  const int8_t* input = nullptr;   // step t at t · input_step
  int64_t input_step = 0;
  int8_t* codes = nullptr;  // this direction's first code of step t at t · code_step
  int64_t code_step = 0;
  float* floats = nullptr;  // dynamic: this direction's first output of step t at t · float_step
  int64_t float_step = 0;
  int steps = 0;
  bool backwards = false;

  float InputScale(int j) const {
    switch (method) {
      case WeightMethod::kPerChannel:
        return weight_scales[2 * j];
      case WeightMethod::kPerTensor:
        return weight_scales[0];
      default:
        return weight_scales[j];
    }
  }
  float StateScale(int j) const {
    switch (method) {
      case WeightMethod::kPerChannel:
        return weight_scales[2 * j + 1];
      case WeightMethod::kPerTensor:
        return weight_scales[1];
      default:
        return weight_scales[j];
    }
  }
};

inline double Int8Sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// The exact activations of units [from, to), writing each output to y[j].
inline void ExactActivations(const Int8LstmRun& r, int from, int to, float* y) {
  for (int j = from; j < to; ++j) {
    float i = static_cast<float>(Int8Sigmoid(r.preactivation[kInt8GateI][j]));
    float f = static_cast<float>(Int8Sigmoid(r.preactivation[kInt8GateF][j]));
    float o = static_cast<float>(Int8Sigmoid(r.preactivation[kInt8GateO][j]));
    float g = static_cast<float>(std::tanh(static_cast<double>(r.preactivation[kInt8GateG][j])));
    r.cell[j] = f * r.cell[j] + g * i;
    y[j] = static_cast<float>(std::tanh(static_cast<double>(r.cell[j]))) * o;
  }
}

// The largest magnitude's range multiplier: 127 over it, or 1,270,000 below 0.0001.
inline float RangeMultiplier(float largest) { return largest < 0.0001f ? 1270000.0f : 127.0f / largest; }

template <typename Products>
void Int8LstmRecurrence(const Int8LstmRun& r) {
  const int inputs = r.num_input, units = r.num_output;
  for (int n = 0; n < r.steps; ++n) {
    int t = r.backwards ? r.steps - 1 - n : n;
    const int8_t* x = r.input + t * r.input_step;
    int8_t* codes = r.codes + t * r.code_step;
    const int8_t* state = r.hidden_codes;
    float state_scale = r.output_scale;
    if (r.dynamic) {
      // The state's codes of this step lie in the output plane until the output itself is converted.
      state_scale = r.method == WeightMethod::kPerUnit ? r.input_scale : Products::Range(r.hidden, units);
      Products::Quantize(r.hidden, codes, state_scale, units);
      state = codes;
    }
    for (int j = 0; j < units; ++j) {
      int32_t from_input[kInt8GateCount], from_state[kInt8GateCount];
      Products::Gates(r.input_weights, r.input_correction, j, inputs, x, r.halved_blocks, r.halved_tail, from_input);
      Products::Gates(r.recurrent_weights, r.recurrent_correction, j, units, state, r.halved_blocks, r.halved_tail,
                      from_state);
      float input_divisor = r.InputScale(j) * r.input_scale, state_divisor = r.StateScale(j) * state_scale;
      for (int q = 0; q < kInt8GateCount; ++q)
        r.preactivation[q][j] = r.input_bias[q][j] + r.recurrent_bias[q][j] +
                                static_cast<float>(from_input[q]) / input_divisor +
                                static_cast<float>(from_state[q]) / state_divisor;
    }
    // The static regime's outputs pass through floats in the input gate's row, each read before it is written.
    float* y = r.dynamic ? r.floats + t * r.float_step : r.preactivation[kInt8GateI];
    Products::Activate(r, y);
    if (r.dynamic) {
      std::memcpy(r.hidden, y, sizeof(float) * units);
    } else {
      for (int j = 0; j < units; ++j) codes[j] = float2int8(y[j] * r.output_scale);
      std::memcpy(r.hidden_codes, codes, units);
    }
  }
}

// Exact integer sums.
struct PlainInt8Products {
  static void Gates(const int8_t* const* rows, const int32_t* const*, int j, int count, const int8_t* z, bool, bool,
                    int32_t sums[kInt8GateCount]) {
    for (int q = 0; q < kInt8GateCount; ++q) {
      const int8_t* w = rows[q] + static_cast<int64_t>(j) * count;
      int32_t sum = 0;
      for (int k = 0; k < count; ++k) sum += int32_t{z[k]} * w[k];
      sums[q] = sum;
    }
  }
  static float Range(const float* values, int count) {
    float largest = 0;
    for (int k = 0; k < count; ++k) largest = std::max(largest, std::fabs(values[k]));
    return RangeMultiplier(largest);
  }
  static void Quantize(const float* values, int8_t* codes, float scale, int count) {
    for (int k = 0; k < count; ++k) codes[k] = float2int8(values[k] * scale);
  }
  static void Activate(const Int8LstmRun& r, float* y) { ExactActivations(r, 0, r.num_output, y); }
};

// Direction d of a layer over the buffers of one call.
inline Int8LstmRun Int8RunOf(VqnLstmINT8& layer, int d, const VqnLstmINT8::Buffers& buffers) {
  const int64_t units = layer.num_output, inputs = layer.num_input;
  Int8LstmRun r;
  r.num_input = layer.num_input;
  r.num_output = layer.num_output;
  for (int q = 0; q < kInt8GateCount; ++q) {
    r.input_weights[q] = layer.input_weights_int8[q].data() + d * units * inputs;
    r.recurrent_weights[q] = layer.recurrent_weights_int8[q].data() + d * units * units;
    r.input_bias[q] = layer.input_bias[q].data() + d * units;
    r.recurrent_bias[q] = layer.recurrent_bias[q].data() + d * units;
    r.preactivation[q] = layer.gate_preactivation[q].data();
  }
  r.cell = layer.cell_state.data() + d * units;
  r.method = layer.weight_qat_method == "per_channel"  ? WeightMethod::kPerChannel
             : layer.weight_qat_method == "per_tensor" ? WeightMethod::kPerTensor
                                                       : WeightMethod::kPerUnit;
  r.weight_scales = layer.weight_scales.get();
  r.input_scale = layer.input_scales.empty() ? 1.0f : layer.input_scales[0];
  r.dynamic = layer.dynamic_quantize;
  r.approximate = layer.approximate;
  if (r.dynamic)
    r.hidden = layer.hidden_state.data() + d * units;
  else
    r.hidden_codes = layer.hidden_state_int8.data() + d * units;
  r.output_scale = layer.output_scales.empty() ? 1.0f : layer.output_scales[0];
  r.input = buffers.input.data;
  r.input_step = buffers.input.plane_stride;
  r.codes = buffers.output.data + d * units;
  r.code_step = buffers.output.plane_stride;
  if (r.dynamic) {
    r.floats = buffers.output_floats.data + d * units;
    r.float_step = buffers.output_floats.plane_stride;
  }
  r.steps = buffers.input.c;
  r.backwards = d == 1;
  return r;
}

// The dynamic regime's end of a call: the output scale measured over every output value of both directions, and the
// float outputs converted to codes of it.
template <typename Products>
float ConvertOutput(const VqnLstmINT8::Buffers& buffers, int width) {
  const VqnBuffFp32Proxy& floats = buffers.output_floats;
  float largest = 0;
  for (int t = 0; t < floats.c; ++t)
    for (int k = 0; k < width; ++k) largest = std::max(largest, std::fabs(floats.data[t * floats.plane_stride + k]));
  float scale = RangeMultiplier(largest);
  for (int t = 0; t < floats.c; ++t)
    Products::Quantize(floats.data + t * floats.plane_stride, buffers.output.data + t * buffers.output.plane_stride,
                       scale, width);
  return scale;
}

}  // namespace
}  // namespace vqn::lanes
