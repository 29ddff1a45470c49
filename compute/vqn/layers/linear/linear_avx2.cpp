/*
 * Runs the shared matrix product with AVX2 lanes, behind two functions that fit VqnLinear's Kernel
 * type.
 */
#include "compute/vqn/layers/linear/linear_impl.h"
#include "compute/vqn/layers/linear/linear_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

int LinearImplSingleThread(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int num_input, const float* weights,
                           const float* bias, int) {
  lanes::LinearKernel<lanes::Avx2<false>>(*in, *out, num_input, weights, bias);
  return 0;
}

// Passes everything on, and thread_count is ignored there, so a larger count starts no threads and
// gives identical values.
int LinearImplMultiThread(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int num_input, const float* weights,
                          const float* bias, int thread_count) {
  return LinearImplSingleThread(in, out, num_input, weights, bias, thread_count);
}

}  // namespace vqn
