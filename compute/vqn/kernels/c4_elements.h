#pragma once

#include <cstddef>

// Conversions between position-major data (`area` rows of `depth` values) and blocks of four channels (value of
// channel z at position x at (z / 4)·area·4 + 4x + z mod 4).
namespace vqn {

// Position-major to four-channel blocks; the lanes past `depth` in the last block are written as 0.
void UnpackTranspose(float* dst, const float* src, size_t area, size_t depth);
// Four-channel blocks to position-major; only the real channels are read.
void PackTranspose(float* dst, const float* src, size_t area, size_t depth);

}  // namespace vqn
