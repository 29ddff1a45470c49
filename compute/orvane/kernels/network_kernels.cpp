/*
 * The plain network kernels: the shared bodies with four scalar partial sums. They need no special
 * instructions, which makes them fit to be the starting value of each slot.
 */
#include "compute/orvane/kernels/network_kernels.h"

#include "compute/orvane/kernels/network_kernel_bodies.h"

void MISTRA_orvane_dense_flt32_c(const float* w, const float* b, const float* x, int units, int n, float* y) {
  orvane::Dense<orvane::FourSums>(w, b, x, units, n, y);
}

void MISTRA_orvane_rnn_gate_flt32_c(const float* w, const float* u, const float* b, const float* x, const float* h,
                                    int units, int n, float* out) {
  orvane::RnnGate<orvane::FourSums>(w, u, b, x, h, units, n, out);
}

void MISTRA_orvane_gru_o_gate_flt32_c(const float* w, const float* u, const float* b, const float* x, const float* h,
                                      const float* r, const float* z, int units, int n, float* out, Activation* act) {
  // Each output reads the whole of h, so writing over h would change the inputs of the outputs
  // that follow.
  orvane::GruOutput<orvane::FourSums>(w, u, b, x, h, r, z, units, n, out, act);
}
