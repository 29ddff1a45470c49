/*
 * Moves between FFT bins and overlapping triangular bands: Correlate gathers bin products into
 * bands, and ToBins interpolates band values back over the bins with the same weights.
 */
#include "compute/orvane/neural/band_layout.h"

#include <algorithm>

namespace orvane::bands {

void Correlate(std::span<const int16_t> edges, const float* x, const float* p, float* out) {
  const size_t count = edges.size();
  std::fill_n(out, count, 0.0f);
  if (count < 2) return;
  for (size_t i = 0; i + 1 < count; ++i) {
    const int width = edges[i + 1] - edges[i];
    for (int j = 0; j < width; ++j) {
      const int k = edges[i] + j;
      const float product = x[2 * k] * p[2 * k] + x[2 * k + 1] * p[2 * k + 1];
      // With edges 0 and 4, bin 1 gives 0.75 to the first band and 0.25 to the second. Equal edges
      // skip the loop, so the width is never zero here.
      const float share = static_cast<float>(j) / width;
      out[i] += (1 - share) * product;
      out[i + 1] += share * product;
    }
  }
  // The outer bands have only half a triangle.
  out[0] *= 2;
  out[count - 1] *= 2;
}

void ToBins(std::span<const int16_t> edges, const float* bands, float* bins, int bin_count) {
  std::fill_n(bins, bin_count, 0.0f);
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int width = edges[i + 1] - edges[i];
    for (int j = 0; j < width && edges[i] + j < bin_count; ++j) {
      const float share = static_cast<float>(j) / width;
      bins[edges[i] + j] = (1 - share) * bands[i] + share * bands[i + 1];
    }
  }
}

}  // namespace orvane::bands
