/*
 * Carries sixteen floats through the 512-bit logarithm, with unaligned load and store.
 */
#include "compute/vqn/layers/math/vector_math.h"
#include "compute/vqn/tests/vector_math_probe.h"

namespace vqn::probe {

void Log16(const float* in, float* out) { _mm512_storeu_ps(out, log512_ps(_mm512_loadu_ps(in))); }

}  // namespace vqn::probe
