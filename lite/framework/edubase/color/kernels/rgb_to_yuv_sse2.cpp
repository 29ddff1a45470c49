/*
 * Converts packed RGB frames of 2, 3 or 4 bytes a pixel to YUV planes with chroma halved both
 * ways, two rows of 32 pixels at a time. The exported functions hand WalkFrame a step for their
 * pixel size. The step unpacks both rows into registers of words, writes luma from them, averages
 * each 2x2 block, and computes U and V from the averages.
 */
#include "lite/framework/edubase/color/kernels/frame_walk.h"
#include "lite/framework/edubase/color/kernels/registers.h"
#include "lite/framework/edubase/color/kernels/sse2_blocks.h"

using namespace BaseLib::Color;

namespace {

// Each register holds two pixels as quads of words B, G, R, x.
template <int kBytes>
class Sse2Step {
 public:
  // 32 pixels make 16 chroma samples, just what one store to each of u and v writes.
  static constexpr int kPixels = 32;

  explicit Sse2Step(const _yuv2rgb_param& table) : shift_(table.shift) {
    for (int i = 0; i < 3; ++i) {
      const auto [r, g, b] = table.matrix[i];
      // The table row is r, g, b but the quads start with blue, hence the reordering. The zero
      // weight cancels the fourth word, whatever it holds.
      weights_[i] = _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
      // Added before the right shift, so the offset is scaled up first: 16 with a shift of 8 goes
      // in as 4096 and comes out as 16.
      addends_[i] = _mm_set1_epi32(table.offsets[i] * (1 << table.shift) + Rounding(table));
    }
  }

  void operator()(const ToYuvRows& at) const {
    __m128i averages[8];
    for (int half = 0; half < 2; ++half) {
      __m128i pairs[2][8];
      for (int row = 0; row < 2; ++row) {
        UnpackSixteen(at.rgb[row] + half * 16 * kBytes, pairs[row]);
        StoreSixteen(at.y[row] + half * 16, kY, pairs[row]);
      }
      for (int i = 0; i < 8; i += 2) {
        // Two registers from each row cover two 2x2 blocks and give one register of averages.
        // Adding 2 before the shift rounds to nearest: a sum of 7 gives 2.
        fun_MO_SSE2_4AVE(pairs[0][i], pairs[1][i], pairs[0][i + 1], pairs[1][i + 1], __m128i{}, _mm_set1_epi16(2),
                         &averages[half * 4 + i / 2]);
      }
    }
    StoreSixteen(at.u, kU, averages);
    StoreSixteen(at.v, kV, averages);
  }

 private:
  void UnpackSixteen(const uint8_t* in, __m128i* pairs) const {
    const auto load = [in](int index) { return Sse2::Load(in + index * Sse2::kSize); };
    const auto low = [&](int index) { return Sse2::Low8(load(index), __m128i{}); };
    const auto high = [&](int index) { return Sse2::High8(load(index), __m128i{}); };
    if constexpr (kBytes == 2) {
      UnpackRgb565(load(0), pairs);
      UnpackRgb565(load(1), pairs + 4);
    } else if constexpr (kBytes == 3) {
      // Three half registers widened to words hold 24 channels, which is eight whole pixels.
      fun_MO_SSE2_EXTRACT_BGR24(low(0), high(0), low(1), masks_, pairs);
      fun_MO_SSE2_EXTRACT_BGR24(high(1), low(2), high(2), masks_, pairs + 4);
    } else {
      for (int i = 0; i < 4; ++i) {
        pairs[2 * i] = low(i);
        pairs[2 * i + 1] = high(i);
      }
    }
  }

  // Moves each field to the top of a byte and leaves the low bits zero, so 0xFFFF becomes B 248, G
  // 252, R 248.
  static void UnpackRgb565(__m128i words, __m128i* pairs) {
    const __m128i b = _mm_slli_epi16(words, 3) & _mm_set1_epi16(0xF8);
    const __m128i g = _mm_srli_epi16(words, 3) & _mm_set1_epi16(0xFC);
    const __m128i r = _mm_srli_epi16(words, 8) & _mm_set1_epi16(0xF8);
    const __m128i bg[] = {Sse2::Low16(b, g), Sse2::High16(b, g)};
    const __m128i r0[] = {Sse2::Low16(r, __m128i{}), Sse2::High16(r, __m128i{})};
    for (int i = 0; i < 2; ++i) {
      pairs[2 * i] = Sse2::Low32(bg[i], r0[i]);
      pairs[2 * i + 1] = Sse2::High32(bg[i], r0[i]);
    }
  }

  void StoreSixteen(uint8_t* out, Component component, const __m128i* p) const {
    __m128i words[2];
    fun_MO_SSE2_CALC8Y(p[0], p[1], p[2], p[3], weights_[component], addends_[component], shift_, &words[0]);
    fun_MO_SSE2_CALC8Y(p[4], p[5], p[6], p[7], weights_[component], addends_[component], shift_, &words[1]);
    Sse2::Store(out, Sse2::Narrow16(words[0], words[1]));
  }

  Bgr24Masks masks_;
  __m128i weights_[3];
  __m128i addends_[3];
  int shift_;
};

}  // namespace

void RGB16_YV12_sse2_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height,
                          const _yuv2rgb_param* table, SetYuvPtr locate) {
  // WalkFrame takes the YUV frame first, which is the destination here.
  WalkFrame<2, Sse2Step>(dst, src, width, height, *table, locate);
}

void RGB24_YV12_sse2_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height,
                          const _yuv2rgb_param* table, SetYuvPtr locate) {
  WalkFrame<3, Sse2Step>(dst, src, width, height, *table, locate);
}

void RGB32_YV12_sse2_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height,
                          const _yuv2rgb_param* table, SetYuvPtr locate) {
  WalkFrame<4, Sse2Step>(dst, src, width, height, *table, locate);
}
