/*
 * Instantiates the same recurrence on the fused multiply-add lanes, so these functions may run
 * only after the processor has been tested for FMA. A fused operation rounds once instead of
 * twice, so results can differ from the AVX2 ones in the last bits.
 */
#include "compute/vqn/layers/math/gate_products_avx2.h"

#include "compute/vqn/layers/lstm/lstm_kernel.h"

namespace vqn {

int VqnLstmAVXImpl::LSTM_fma(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output) {
  lanes::RunLstmDirection<lanes::Avx2<true>>(arrays, 0, input, output);
  return 0;
}

int VqnLstmAVXImpl::ReverseLSTM_fma(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output) {
  lanes::RunLstmDirection<lanes::Avx2<true>>(arrays, 1, input, output);
  return 0;
}

int VqnLstmAVX2WtsInt8ActFp32Impl::LSTM_fma(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output) {
  lanes::RunLstmDirection<lanes::Avx2<true>>(arrays, 0, input, output);
  return 0;
}

int VqnLstmAVX2WtsInt8ActFp32Impl::ReverseLSTM_fma(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output) {
  lanes::RunLstmDirection<lanes::Avx2<true>>(arrays, 1, input, output);
  return 0;
}

}  // namespace vqn
