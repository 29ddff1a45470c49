#include "compute/vqn/kernels/packed_matmul.h"
#include "compute/vqn/kernels/packed_matmul_body.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {
namespace {
using Lanes = lanes::Avx2<false>;
}  // namespace

void _AVX_PackedMatMul(float* C, const float* A, const float* B, const size_t* sizes, const float*, const float* post,
                       const float* bias) {
  packed::Full<Lanes, 3>(C, A, B, sizes, post, bias);
}

void _AVX_PackedMatMulRemain(float* C, const float* A, const float* B, size_t eSize, const size_t* sizes, const float*,
                             const float* post, const float* bias) {
  packed::Remain<Lanes>(C, A, B, eSize, sizes, post, bias);
}

}  // namespace vqn
