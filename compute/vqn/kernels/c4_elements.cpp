/*
 * Moves floats between position-major order and blocks of four channels.
 */
#include "compute/vqn/kernels/c4_elements.h"

namespace vqn {

void UnpackTranspose(float* dst, const float* src, size_t area, size_t depth) {
  // A depth of 6 gives one full block and a rest of 2, so lanes 2 and 3 of the second block become
  // 0.
  const size_t full = depth / 4, rest = depth % 4;
  for (size_t x = 0; x < area; ++x) {
    const float* s = src + x * depth;
    for (size_t b = 0; b < full; ++b)
      for (size_t k = 0; k < 4; ++k) dst[b * area * 4 + 4 * x + k] = s[4 * b + k];
    if (rest == 0) continue;
    float* unit = dst + full * area * 4 + 4 * x;
    for (size_t k = 0; k < 4; ++k) unit[k] = k < rest ? s[4 * full + k] : 0.0f;
  }
}

void PackTranspose(float* dst, const float* src, size_t area, size_t depth) {
  // For z = 5, block 1 and lane 1 are read.
  for (size_t x = 0; x < area; ++x)
    for (size_t z = 0; z < depth; ++z) dst[x * depth + z] = src[(z / 4) * area * 4 + 4 * x + z % 4];
}

}  // namespace vqn
