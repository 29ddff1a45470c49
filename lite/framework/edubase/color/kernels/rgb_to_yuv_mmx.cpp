/*
 * Converts RGB to 4:2:0 with MMX, 16 columns of a row pair at a time, while WalkFrame passes any
 * remaining columns to the portable step. Each step unpacks both rows into one quad per pixel,
 * weighs every quad for Y, then averages 2 x 2 quads and weighs the averages for U and V. The step
 * leaves the MMX state in use, so each entry point clears it once the walk is over.
 */
#include "lite/framework/edubase/color/kernels/frame_walk.h"
#include "lite/framework/edubase/color/kernels/mmx_blocks.h"
#include "lite/framework/edubase/color/kernels/registers.h"

using namespace BaseLib::Color;

namespace {

// Each register holds one pixel as a quad of words.
template <int kBytes>
class MmxStep {
 public:
  // Sixteen columns give eight U and eight V samples, exactly one register store each.
  static constexpr int kPixels = 16;

  explicit MmxStep(const _yuv2rgb_param& table) : shift_(table.shift) {
    for (int i = 0; i < 3; ++i) {
      const auto [r, g, b] = table.matrix[i];
      // The order follows what Unpack produces: R, G, B for 5-6-5 and B, G, R otherwise. The zero
      // weight cancels the fourth word, which may hold alpha or the next pixel's blue.
      weights_[i] = kBytes == 2 ? _mm_setr_pi16(r, g, b, 0) : _mm_setr_pi16(b, g, r, 0);
      // Folds the offset in before the shift, scaled to match: for U it is 128 * 1024 + 512 =
      // 131584. The result equals adding 128 after the shift, as Weigh does.
      addends_[i] = _mm_set1_pi32(table.offsets[i] * (1 << table.shift) + Rounding(table));
    }
  }

  void operator()(const ToYuvRows& at) const {
    __m64 quads[2][kPixels];
    for (int row = 0; row < 2; ++row) {
      Unpack(at.rgb[row], quads[row]);
      StoreEight(at.y[row], kY, quads[row]);
      StoreEight(at.y[row] + 8, kY, quads[row] + 8);
    }
    __m64 averages[kPixels / 2];
    for (int i = 0; i < kPixels; i += 2) {
      // Four channels sum to at most 1020, so the words cannot overflow. Values 10, 20, 30 and 41
      // give (101 + 2) >> 2 = 25.
      averages[i / 2] = fun_MO_ave_4point(quads[0][i], quads[0][i + 1], quads[1][i], quads[1][i + 1], _mm_set1_pi16(2));
    }
    StoreEight(at.u, kU, averages);
    StoreEight(at.v, kV, averages);
  }

 private:
  static void Unpack(const uint8_t* in, __m64* quads) {
    const __m64 zero{};
    // `pixel` is counted in pixels and `word` in whole registers after it.
    const auto load = [&](int pixel, int word = 0) { return Mmx::Load(in + pixel * kBytes + word * Mmx::kSize); };
    if constexpr (kBytes == 2) {
      for (int i = 0; i < kPixels; i += 4) {
        fun_MO_GET4RGB_FROM16(load(i), _mm_set1_pi16(0x001F), _mm_set1_pi16(0x07E0),
                              _mm_set1_pi16(static_cast<int16_t>(0xF800)), zero, quads + i);
      }
    } else if constexpr (kBytes == 3) {
      // Eight 24-bit pixels fill exactly three registers, so the two rounds read 48 bytes and
      // nothing past the step's columns.
      for (int i = 0; i < kPixels; i += 8) fun_MO_pack8RGB64(load(i), load(i, 1), load(i, 2), zero, quads + i);
    } else {
      for (int i = 0; i < kPixels; i += 2) {
        quads[i] = _mm_unpacklo_pi8(load(i), zero);
        quads[i + 1] = _mm_unpackhi_pi8(load(i), zero);
      }
    }
  }

  void StoreEight(uint8_t* out, Component component, const __m64* quads) const {
    const auto four = [&](const __m64* p) {
      return fun_MO_madds_4Y(weights_[component], p[0], p[1], p[2], p[3], addends_[component], shift_);
    };
    // Packing to unsigned bytes does the clamping. Pure blue gives U = (130560 + 131584) >> 10 =
    // 256, stored as 255.
    Mmx::Store(out, _mm_packs_pu16(four(quads), four(quads + 4)));
  }

  __m64 weights_[3];
  __m64 addends_[3];
  int shift_;
};

}  // namespace

void RGB16_YV12_mmx_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                         SetYuvPtr locate) {
  WalkFrame<2, MmxStep>(dst, src, width, height, *table, locate);
  // Without this, later x87 floating-point code in the thread would find its register stack marked
  // as full.
  _mm_empty();
}

void RGB24_YV12_mmx_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                         SetYuvPtr locate) {
  // At width 22, one step covers 16 columns and three portable blocks the other six.
  WalkFrame<3, MmxStep>(dst, src, width, height, *table, locate);
  _mm_empty();
}

void RGB32_YV12_mmx_core(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                         SetYuvPtr locate) {
  WalkFrame<4, MmxStep>(dst, src, width, height, *table, locate);
  _mm_empty();
}
