/*
 * Rearranges the pixels of a picture by picking one of four copy loops from a table indexed by the
 * number of quarter turns. Each loop visits every source pixel once and computes its place in the
 * destination, so the two buffers must be separate.
 */
#include "lite/application/Brisa/util/Render/frame_copy.h"

#include <cstddef>

namespace Render {
namespace {

using Copy = void (*)(uint32_t* dst, const uint32_t* src, ptrdiff_t cx, ptrdiff_t cy);

// Rows reversed.
void _CopyBits2Tex_None_0(uint32_t* dst, const uint32_t* src, ptrdiff_t cx, ptrdiff_t cy) {
  for (ptrdiff_t y = 0; y < cy; ++y)
    for (ptrdiff_t x = 0; x < cx; ++x) dst[(cy - 1 - y) * cx + x] = src[y * cx + x];
}

// Transposed: the destination is cy wide.
void _CopyBits2Tex_None_90(uint32_t* dst, const uint32_t* src, ptrdiff_t cx, ptrdiff_t cy) {
  // With cx 3 and cy 2, the last pixel of the first row (x 2, y 0) lands at index 2 * 2 + 0 = 4,
  // the start of the third row of two.
  for (ptrdiff_t y = 0; y < cy; ++y)
    for (ptrdiff_t x = 0; x < cx; ++x) dst[x * cy + y] = src[y * cx + x];
}

// Each row reversed.
void _CopyBits2Tex_None_180(uint32_t* dst, const uint32_t* src, ptrdiff_t cx, ptrdiff_t cy) {
  for (ptrdiff_t y = 0; y < cy; ++y)
    for (ptrdiff_t x = 0; x < cx; ++x) dst[y * cx + (cx - 1 - x)] = src[y * cx + x];
}

// Transposed the other way: the destination is cy wide.
void _CopyBits2Tex_None_270(uint32_t* dst, const uint32_t* src, ptrdiff_t cx, ptrdiff_t cy) {
  for (ptrdiff_t y = 0; y < cy; ++y)
    for (ptrdiff_t x = 0; x < cx; ++x) dst[(cx - 1 - x) * cy + (cy - 1 - y)] = src[y * cx + x];
}

constexpr Copy kTurns[] = {_CopyBits2Tex_None_0, _CopyBits2Tex_None_90, _CopyBits2Tex_None_180, _CopyBits2Tex_None_270};

}  // namespace

void TurnPicture(int rotation, uint32_t* dst, const uint32_t* src, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // The remainder of a negative number is not positive in C++, so 4 is added first: -1 gives -1,
  // then 3, then entry 3.
  kTurns[((rotation % 4) + 4) % 4](dst, src, width, height);
}

}  // namespace Render
