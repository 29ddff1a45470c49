#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Low-light enhancement of an 8-bit luma plane, in place: every pixel is mapped through a tone table indexed by its
// own value and by 0.85 times the weighted mean of its 5-point neighbourhood, and blended with that mean. Dark
// neighbourhoods get a gain of up to about 8.9, bright ones almost none, and a power of 1.22 follows. Border rows and
// columns keep their values. Planes are width bytes a row, rows back to back.
namespace vqn {

class VqnLowLight {
 public:
  static constexpr int kLevels = 256;

  VqnLowLight();
  virtual ~VqnLowLight() = default;

  // Fills the tone table; 0.
  long Init();
  // The scalar kernel: pixel pairs from column 1 on, so the last interior column of an odd width keeps its value.
  virtual void LowLightProcessing(uint8_t* plane, unsigned int width, unsigned int height);

  // T[p][m]: row p the pixel value, column m the local mean.
  unsigned char (*table())[kLevels] { return table_; }
  // A copy of the input plane, taken at the start of each call, so that neighbours are read unwritten. Grown to the
  // largest plane seen.
  uint8_t* scratch(size_t size);

 private:
  unsigned char table_[kLevels][kLevels];
  std::vector<uint8_t> scratch_;
};

// The wide-vector kernel: means of 16 pixels at a time rounded to the nearest integer with a slightly larger factor,
// the rest truncated as the scalar kernel does, and every interior column written whatever the width's parity.
// `scratch` holds width × height bytes, `row_means` width bytes.
void LowLightProcess_AVX_Impl(uint8_t* scratch, uint8_t* plane, uint8_t* row_means, unsigned char (*table)[256],
                              unsigned int width, unsigned int height);

namespace lowlight {

// 0.85 / 8: the mean of the 5-point sum (weights 4, 1, 1, 1, 1) scaled by 0.85.
inline constexpr float kMeanScale = 0.10625f;

inline int FivePointSum(const uint8_t* source, int i, int width) {
  return 4 * source[i] + source[i - 1] + source[i + 1] + source[i - width] + source[i + width];
}
inline int TruncatedMean(int sum) { return static_cast<int>(static_cast<float>(sum) * kMeanScale); }
inline uint8_t Blend(const unsigned char (*table)[256], int pixel, int mean) {
  return static_cast<uint8_t>(static_cast<float>(mean) * 0.4f + static_cast<float>(table[pixel][mean]) * 0.6f);
}

}  // namespace lowlight
}  // namespace vqn
