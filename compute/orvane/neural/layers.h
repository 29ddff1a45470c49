#pragma once

#include <cstdint>
#include <vector>

// The layers of the small networks. A layer owns its float weights, in layer order, and its gate buffers; a recurrent
// layer keeps its state in its output buffer, which the network hands it on every step.

enum nn_layer_kind : int32_t { kLayerNone = 0, kLayerDense = 1, kLayerLstm = 2, kLayerGru = 3 };
enum nn_activation : int32_t { kActNone = 0, kActLinear = 1, kActSigmoid = 2, kActTanh = 3, kActRelu = 4 };
enum nn_weight_mode : int32_t { kWeightsFloat = 0, kWeights8Bit = 1, kWeights16Bit = 2 };

struct nn_layer {
  virtual ~nn_layer() = default;
  // Does nothing when `input` or `output` is null.
  virtual void Run(const float* input, float* output) = 0;

  int32_t kind = kLayerNone;
  int32_t input_size = 0;
  int32_t units = 0;
};

// What a builder hands to an opener. The pointers are to values in the stored width (signed bytes in mode 1,
// floats in mode 0), already in layer order; the opener converts and copies them.
struct nn_layer_params {
  int32_t input_size = 0;
  int32_t units = 0;
  const void* weights = nullptr;
  const void* recurrent_weights = nullptr;  // LSTM and GRU.
  const void* bias = nullptr;
  int32_t activation = kActNone;  // Dense and GRU.
  int32_t quant_bits = 0;
  int32_t weight_mode = kWeightsFloat;
};

using dense_params_t = nn_layer_params;

// Null for another kind (logged), for mode 2, or for a GRU without a candidate activation.
nn_layer* MISTRA_layer_open(int kind, const nn_layer_params* params);
void MISTRA_layer_close(nn_layer* layer);

nn_layer* MISTRA_layer_dense_open(const dense_params_t* params);
nn_layer* MISTRA_layer_gru_open(const nn_layer_params* params);
nn_layer* MISTRA_layer_lstm_open(const nn_layer_params* params);
void MISTRA_layer_dense_run(nn_layer* layer, const float* input, float* output);
void MISTRA_layer_gru_run(nn_layer* layer, const float* input, float* output);
void MISTRA_layer_lstm_run(nn_layer* layer, const float* input, float* output);
void MISTRA_layer_dense_close(nn_layer* layer);
void MISTRA_layer_gru_close(nn_layer* layer);
void MISTRA_layer_lstm_close(nn_layer* layer);
