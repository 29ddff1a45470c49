#pragma once

// The matrix products of the small recurrent networks. Weights are row-major: row i holds the n input weights, or
// the `units` recurrent weights, of output i. Each slot starts at the plain body and MISTRA_orvane_asm_init moves it
// to the AVX body where the processor has AVX and AVX2.

// y[i] = b[i] + W[i]·x.
using DenseKernel = void(const float* w, const float* b, const float* x, int units, int n, float* y);
extern DenseKernel* MISTRA_orvane_dense_flt32;
DenseKernel MISTRA_orvane_dense_flt32_c, MISTRA_orvane_dense_flt32_avx;

// out[i] = b[i] + W[i]·x + U[i]·h.
using RnnGateKernel = void(const float* w, const float* u, const float* b, const float* x, const float* h, int units,
                           int n, float* out);
extern RnnGateKernel* MISTRA_orvane_rnn_gate_flt32;
RnnGateKernel MISTRA_orvane_rnn_gate_flt32_c, MISTRA_orvane_rnn_gate_flt32_avx;

// The GRU's new state: m = b[i] + W[i]·x + U[i]·(h ⊙ r), out[i] = act(m)·(1 − z[i]) + h[i]·z[i]. `out` must not be h.
using Activation = float(float);
using GruOutputKernel = void(const float* w, const float* u, const float* b, const float* x, const float* h,
                             const float* r, const float* z, int units, int n, float* out, Activation* act);
extern GruOutputKernel* MISTRA_orvane_gru_o_gate_flt32;
GruOutputKernel MISTRA_orvane_gru_o_gate_flt32_c, MISTRA_orvane_gru_o_gate_flt32_avx;
