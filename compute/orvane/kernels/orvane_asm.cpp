/*
 * Holds the pointers through which the kernels are called and points them at the best bodies for
 * the processor. The bit-counting kernels are chosen apart from the float ones, since they depend
 * on a different feature.
 */
#include <mutex>

#include "compute/orvane/base/log.h"
#include "compute/orvane/kernels/cpu_features.h"
#include "compute/orvane/kernels/network_kernels.h"
#include "compute/orvane/kernels/vector_kernels.h"

// These are constant initialisers, so the pointers are valid before any constructor of a global
// object runs.
VectorEnergyKernel* MISTRA_vector_energy = MISTRA_vector_energy_c;
DotProductKernel* MISTRA_dot_mul = MISTRA_dot_mul_c;
ComplexFilterKernel* MISTRA_fir_conv_cpx = MISTRA_fir_conv_cpx_c;
ConjugateUpdateKernel* MISTRA_mul_conj = MISTRA_mul_conj_c;
HammingProfileKernel* MISTRA_orvane_vector_xor_popcnt = MISTRA_orvane_vector_xor_popcnt_c;
HammingMinimumKernel* MISTRA_orvane_calc_min_bits = MISTRA_orvane_calc_min_bits_c;
DenseKernel* MISTRA_orvane_dense_flt32 = MISTRA_orvane_dense_flt32_c;
RnnGateKernel* MISTRA_orvane_rnn_gate_flt32 = MISTRA_orvane_rnn_gate_flt32_c;
GruOutputKernel* MISTRA_orvane_gru_o_gate_flt32 = MISTRA_orvane_gru_o_gate_flt32_c;

namespace orvane {
namespace {

constexpr char kTag[] = "orvane_asm";

void SelectKernels() {
  if (CpuHas(kCpuPopcnt)) {
    MISTRA_orvane_vector_xor_popcnt = MISTRA_orvane_vector_xor_popcnt_sse4;
    MISTRA_orvane_calc_min_bits = MISTRA_orvane_calc_min_bits_sse4;
    ORVANE_LOG(kTag, "POPCNT:1");
  }
  // Both features are required; a processor with AVX alone takes the SSE2 branch.
  if (CpuHas(kCpuAvx | kCpuAvx2)) {
    MISTRA_vector_energy = MISTRA_vector_energy_avx;
    MISTRA_dot_mul = MISTRA_dot_mul_avx;
    MISTRA_fir_conv_cpx = MISTRA_fir_conv_cpx_avx;
    MISTRA_mul_conj = MISTRA_mul_conj_avx;
    MISTRA_orvane_dense_flt32 = MISTRA_orvane_dense_flt32_avx;
    MISTRA_orvane_rnn_gate_flt32 = MISTRA_orvane_rnn_gate_flt32_avx;
    MISTRA_orvane_gru_o_gate_flt32 = MISTRA_orvane_gru_o_gate_flt32_avx;
    ORVANE_LOG(kTag, "AVX:1");
  } else if (CpuHas(kCpuSse2)) {
    // The network kernels have no SSE2 body, so their slots stay at the plain one.
    MISTRA_vector_energy = MISTRA_vector_energy_sse2;
    MISTRA_dot_mul = MISTRA_dot_mul_sse2;
    MISTRA_fir_conv_cpx = MISTRA_fir_conv_cpx_sse2;
    MISTRA_mul_conj = MISTRA_mul_conj_sse2;
    ORVANE_LOG(kTag, "SSE2:1");
  }
}

}  // namespace
}  // namespace orvane

void MISTRA_orvane_asm_init() {
  static std::once_flag once;
  // Threads that arrive during the selection wait for it to finish. The pointers are not atomic,
  // so a thread should make this call before it uses a kernel.
  std::call_once(once, orvane::SelectKernels);
}
