#pragma once

#include <cstdint>

// Planar channels to blocks of four channels and back: value i of channel c lies at block c / 4, offset 4i + c mod 4.
namespace vqn {

// Lanes of channels at or beyond `depth` in the last block are written as 0.
void PackC4(float* dst, const float* src, uint64_t area, uint64_t depth);
// Writes only the real channels.
void UnpackC4(float* dst, const float* src, uint64_t area, uint64_t depth);

}  // namespace vqn
