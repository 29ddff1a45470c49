/*
 * Exposes the sixteen-lane exponential and logarithm, with fused multiply-adds, as plain
 * functions.
 */
#include "compute/vqn/layers/math/lanes_avx512.h"
#include "compute/vqn/layers/math/vector_math.h"

namespace vqn {

__m512 exp512_ps(__m512 x) { return lanes::Avx512::Exp(x); }

__m512 log512_ps(__m512 x) { return lanes::Avx512::Log(x); }

}  // namespace vqn
