/*
 * Converts planar YUV with half-size chroma to packed RGB of 2, 3 or 4 bytes a pixel, with one
 * algorithm for both MMX and SSE2 registers. WalkFrame drives a step that loads one register each
 * of U and V and spreads them over two rows of luma. For each half it removes the offsets,
 * computes R, G and B in 32-bit fixed point, narrows them to bytes and interleaves them for the
 * output format.
 */
#include "lite/framework/edubase/color/kernels/frame_walk.h"
#include "lite/framework/edubase/color/kernels/registers.h"

using namespace BaseLib::Color;

namespace {

// Converts two registers' worth of luma in each of two rows.
template <class R, int kBytes>
class VectorStep {
  using V = typename R::Vector;

 public:
  // One register of chroma bytes serves twice as many pixels across, since each sample covers two
  // columns.
  static constexpr int kPixels = 2 * R::kSize;

  explicit VectorStep(const _yuv2rgb_param& table) : rounding_(R::Splat32(Rounding(table))), shift_(table.shift) {
    // The index has two meanings here: for the offsets it is the component Y, U or V, for the
    // weights it is the output channel R, G or B.
    for (int i = 0; i < 3; ++i) {
      offsets_[i] = R::Splat16(table.offsets[i]);
      luma_weights_[i] = R::SplatPair(table.matrix[i][kY], 0);
      chroma_weights_[i] = R::SplatPair(table.matrix[i][kU], table.matrix[i][kV]);
    }
  }

  void operator()(ToRgbRows at) const {
    const V u = R::Load(at.u);
    const V v = R::Load(at.v);
    ConvertHalf(at, R::Low8(u, V{}), R::Low8(v, V{}));
    // `at` was passed by value, so this moves only the local copy on to the second half.
    at.Advance(R::kSize, kBytes);
    ConvertHalf(at, R::High8(u, V{}), R::High8(v, V{}));
  }

 private:
  // One register of luma in each row; `u` and `v` hold its chroma samples as words.
  void ConvertHalf(const ToRgbRows& at, V u, V v) const {
    // Chroma becomes signed here: with an offset of 128, a sample of 0 turns into -128.
    u = R::Subtract16(u, offsets_[kU]);
    v = R::Subtract16(v, offsets_[kV]);
    const V left_chroma = R::Low16(u, v);
    const V right_chroma = R::High16(u, v);
    // Both rows reuse the same chroma, which is the vertical half of the upsampling.
    for (int row = 0; row < 2; ++row) {
      const V luma = R::Load(at.y[row]);
      const V left = R::Subtract16(R::Low8(luma, V{}), offsets_[kY]);
      const V right = R::Subtract16(R::High8(luma, V{}), offsets_[kY]);
      // Narrowing with saturation is the clamp to a byte.
      const auto channel = [&](int i) {
        return R::Narrow16(Channel(i, left, left_chroma), Channel(i, right, right_chroma));
      };
      Store(at.rgb[row], channel(0), channel(1), channel(2));
    }
  }

  // One channel as words, from luma words and one (u, v) pair for each two of them.
  V Channel(int i, V luma, V chroma) const {
    // The part that two neighbouring pixels have in common is computed once. Rounding sits in it
    // because each pixel adds it exactly once.
    const V shared = R::Add32(R::MultiplyAdd(chroma, chroma_weights_[i]), rounding_);
    // Pairing luma with zero makes the multiply-add a plain 32-bit product. Interleaving `shared`
    // with itself repeats each lane, c0 c0 c1 c1, so that both pixels of a pair get their chroma.
    const V low = R::Add32(R::MultiplyAdd(R::Low16(luma, V{}), luma_weights_[i]), R::Low32(shared, shared));
    const V high = R::Add32(R::MultiplyAdd(R::High16(luma, V{}), luma_weights_[i]), R::High32(shared, shared));
    return R::Narrow32(R::ShiftRight32(low, shift_), R::ShiftRight32(high, shift_));
  }

  static void Store(uint8_t* out, V r, V g, V b) {
    if constexpr (kBytes == 2) {
      R::Store(out, Rgb565(R::Low8(r, V{}), R::Low8(g, V{}), R::Low8(b, V{})));
      R::Store(out + R::kSize, Rgb565(R::High8(r, V{}), R::High8(g, V{}), R::High8(b, V{})));
    } else {
      // -1 sets every bit, so the alpha byte becomes 0xFF.
      const V alpha = R::Splat16(kBytes == 4 ? -1 : 0);
      // Interleaving bytes and then words puts each pixel in memory as B, G, R, alpha.
      const V bg[] = {R::Low8(b, g), R::High8(b, g)};
      const V ra[] = {R::Low8(r, alpha), R::High8(r, alpha)};
      const V pixels[] = {R::Low16(bg[0], ra[0]), R::High16(bg[0], ra[0]), R::Low16(bg[1], ra[1]),
                          R::High16(bg[1], ra[1])};
      if constexpr (kBytes == 3) return StoreWithoutAlpha(out, pixels);
      for (int i = 0; i < 4; ++i) R::Store(out + i * R::kSize, pixels[i]);
    }
  }

  // Expects words from 0 to 255. The low bits are cut off, not rounded: R 255, G 128, B 0 gives
  // 0xF800 | 0x0400, or 0xFC00.
  static V Rgb565(V r, V g, V b) {
    const V red = R::ShiftLeft16(R::ShiftRight16(r, 3), 11);
    const V green = R::ShiftLeft16(R::ShiftRight16(g, 2), 5);
    return R::Or(R::Or(red, green), R::ShiftRight16(b, 3));
  }

  // Four registers that are three quarters full make three full ones.
  static void StoreWithoutAlpha(uint8_t* out, const V (&pixels)[4]) {
    // With 16-byte registers each input carries 12 bytes, and the outputs are filled as 12 + 4, 8
    // + 8 and 4 + 12. The OR works only if the unused bytes are zero.
    constexpr int kQuarter = R::kSize / 4;
    V full[4];
    for (int i = 0; i < 4; ++i) full[i] = R::DropFourthBytes(pixels[i]);
    R::Store(out, R::Or(full[0], R::template BytesUp<3 * kQuarter>(full[1])));
    R::Store(out + R::kSize,
             R::Or(R::template BytesDown<kQuarter>(full[1]), R::template BytesUp<2 * kQuarter>(full[2])));
    R::Store(out + 2 * R::kSize,
             R::Or(R::template BytesDown<2 * kQuarter>(full[2]), R::template BytesUp<kQuarter>(full[3])));
  }

  V offsets_[3];
  V luma_weights_[3];
  V chroma_weights_[3];
  V rounding_;
  int shift_;
};

// The aliases fix the register type, leaving the template with the single int parameter that
// WalkFrame is given.
template <int kBytes>
using MmxStep = VectorStep<Mmx, kBytes>;
template <int kBytes>
using Sse2Step = VectorStep<Sse2, kBytes>;

}  // namespace

void YV12_RGB16_mmx_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                         SetYuvPtr locate) {
  WalkFrame<2, MmxStep>(src, dst, width, height, *table, locate);
  // MMX registers share state with the x87 unit, so it must be released before later
  // floating-point code runs. The SSE2 functions below have no such need.
  _mm_empty();
}

void YV12_RGB24_mmx_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                         SetYuvPtr locate) {
  WalkFrame<3, MmxStep>(src, dst, width, height, *table, locate);
  _mm_empty();
}

void YV12_RGB32_mmx_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                         SetYuvPtr locate) {
  WalkFrame<4, MmxStep>(src, dst, width, height, *table, locate);
  _mm_empty();
}

void YV12_RGB16_sse2_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height,
                          const _yuv2rgb_param* table, SetYuvPtr locate) {
  WalkFrame<2, Sse2Step>(src, dst, width, height, *table, locate);
}

void YV12_RGB24_sse2_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height,
                          const _yuv2rgb_param* table, SetYuvPtr locate) {
  WalkFrame<3, Sse2Step>(src, dst, width, height, *table, locate);
}

void YV12_RGB32_sse2_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height,
                          const _yuv2rgb_param* table, SetYuvPtr locate) {
  WalkFrame<4, Sse2Step>(src, dst, width, height, *table, locate);
}
