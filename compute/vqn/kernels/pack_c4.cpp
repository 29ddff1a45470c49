#include "compute/vqn/kernels/pack_c4.h"

#include <cstring>

namespace vqn {

void PackC4(float* dst, const float* src, uint64_t area, uint64_t depth) {
  uint64_t blocks = (depth + 3) / 4;
  std::memset(dst, 0, sizeof(float) * blocks * area * 4);
  for (uint64_t c = 0; c < depth; ++c)
    for (uint64_t i = 0; i < area; ++i) dst[(c / 4) * area * 4 + 4 * i + c % 4] = src[c * area + i];
}

void UnpackC4(float* dst, const float* src, uint64_t area, uint64_t depth) {
  for (uint64_t c = 0; c < depth; ++c)
    for (uint64_t i = 0; i < area; ++i) dst[c * area + i] = src[(c / 4) * area * 4 + 4 * i + c % 4];
}

}  // namespace vqn
