/*
 * Instantiates the LSTM recurrence on AVX2 lanes without fused multiply-adds, for float and for
 * int8 weights. Each entry point only fixes the direction index and passes its views on, and its
 * result is always 0.
 */
#include <immintrin.h>

#include "compute/vqn/layers/math/lanes_avx2.h"

#include "compute/vqn/layers/lstm/lstm_kernel.h"

namespace vqn {
namespace lanes {
namespace {

// Eight int8 weights as floats.
template <bool kFused>
struct WeightLoad<Avx2<kFused>, int8_t> {
  // Reads exactly eight bytes, with no alignment needed, and sign-extends them, so the byte 0xFF
  // becomes -1.0f. The unit's scale is not applied here.
  static __m256 Load(const int8_t* p) {
    __m128i codes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(codes));
  }
};

}  // namespace
}  // namespace lanes

int VqnLstmAVXImpl::LSTM_avx(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output) {
  lanes::RunLstmDirection<lanes::Avx2<false>>(arrays, 0, input, output);
  return 0;
}

int VqnLstmAVXImpl::ReverseLSTM_avx(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output) {
  lanes::RunLstmDirection<lanes::Avx2<false>>(arrays, 1, input, output);
  return 0;
}

int VqnLstmAVX2WtsInt8ActFp32Impl::LSTM_avx(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output) {
  lanes::RunLstmDirection<lanes::Avx2<false>>(arrays, 0, input, output);
  return 0;
}

int VqnLstmAVX2WtsInt8ActFp32Impl::ReverseLSTM_avx(const VqnBuffFp32Proxy& input, const VqnBuffFp32Proxy& output) {
  lanes::RunLstmDirection<lanes::Avx2<false>>(arrays, 1, input, output);
  return 0;
}

}  // namespace vqn
