/*
 * Brightens a luma plane by looking up each pixel and its local mean in a precomputed table, then
 * blending the result with that mean. Init has to run before the first frame: with the table still
 * zeroed, the output is only 0.4 times the mean.
 */
#include "compute/vqn/image/lowlight/low_light.h"

#include <cmath>
#include <cstring>

namespace vqn {

VqnLowLight::VqnLowLight() { std::memset(table_, 0, sizeof(table_)); }

long VqnLowLight::Init() {
  for (int p = 0; p < kLevels; ++p)
    for (int m = 0; m < kLevels; ++m) {
      // The darker the surroundings, the smaller the divisor: pixel 13 maps to 73 at mean 0 but to
      // 6 at mean 255.
      float gamma = powf(static_cast<float>(m) * 0.0039f + 0.044f, 0.7f);
      float c = (static_cast<float>(p) - 3.0f) / gamma + 3.0f;
      // Pixel values below 3 can go negative here, and powf of a negative base with a fractional
      // exponent is NaN.
      if (c < 0.0f)
        c = 0.0f;
      else if (!(c < 255.0f))
        c = 255.0f;
      float v = powf(c / 255.0f, 1.22f) * 255.0f;
      v = v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v;
      table_[p][m] = static_cast<unsigned char>(v);
    }
  return 0;
}

uint8_t* VqnLowLight::scratch(size_t size) {
  if (scratch_.size() < size) scratch_.resize(size);
  return scratch_.data();
}

void VqnLowLight::LowLightProcessing(uint8_t* plane, unsigned int width, unsigned int height) {
  if (height < 3 || width < 4) return;
  const size_t size = static_cast<size_t>(width) * height;
  uint8_t* source = scratch(size);
  std::memcpy(source, plane, size);
  const int w = static_cast<int>(width);
  for (int y = 1; y < static_cast<int>(height) - 1; ++y)
    for (int j = 1; j < w - 2; j += 2) {
      int i = y * w + j;
      // The sum is at most 2040, so the mean is at most 216 and stays a valid table column.
      int first = lowlight::TruncatedMean(lowlight::FivePointSum(source, i, w));
      int second = lowlight::TruncatedMean(lowlight::FivePointSum(source, i + 1, w));
      plane[i] = lowlight::Blend(table_, source[i], first);
      plane[i + 1] = lowlight::Blend(table_, source[i + 1], second);
    }
}

}  // namespace vqn
