/*
 * Exposes the eight-lane exponential with fused multiply-adds as a plain function.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/math/vector_math.h"

namespace vqn {

__m256 exp256_ps_fma(__m256 x) { return lanes::Avx2<true>::Exp(x); }

}  // namespace vqn
