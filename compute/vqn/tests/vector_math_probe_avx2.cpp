/*
 * Each array wrapper loads eight floats, runs them through one 256-bit function and stores eight
 * results, unaligned both ways, so callers may pass plain arrays as long as they hold eight
 * floats.
 */
#include "compute/vqn/layers/math/vector_math.h"
#include "compute/vqn/tests/vector_math_probe.h"

namespace vqn::probe {

void Log8(const float* in, float* out) { _mm256_storeu_ps(out, log256_ps(_mm256_loadu_ps(in))); }
void Sin8(const float* in, float* out) { _mm256_storeu_ps(out, sin256_ps(_mm256_loadu_ps(in))); }
void Cos8(const float* in, float* out) { _mm256_storeu_ps(out, vaz256_ps(_mm256_loadu_ps(in))); }
void Atan8(const float* in, float* out) { _mm256_storeu_ps(out, atan256_ps(_mm256_loadu_ps(in))); }
void Exp8(const float* in, float* out) { _mm256_storeu_ps(out, exp256_ps(_mm256_loadu_ps(in))); }
int SumInt8(int lane) { return sum_i32_avx2(_mm256_set1_epi32(lane)); }

}  // namespace vqn::probe
