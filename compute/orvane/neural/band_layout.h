#pragma once

#include <cstdint>
#include <span>

// Triangular bands centred on edges given in FFT bins: bin edge[i] + j of an interval of width w counts with weight
// 1 − j/w toward band i and j/w toward band i + 1. Spectra are (real, imaginary) pairs, one per bin.
namespace orvane::bands {

// out[i] = the weighted Σ (re_x·re_p + im_x·im_p) of band i, the two outer bands doubled; passing x twice gives the
// band energies.
void Correlate(std::span<const int16_t> edges, const float* x, const float* p, float* out);

// The inverse: bins[edge[i] + j] = (1 − j/w)·bands[i] + (j/w)·bands[i + 1]. Every bin is written; those from the last
// edge on get 0.
void ToBins(std::span<const int16_t> edges, const float* bands, float* bins, int bin_count);

}  // namespace orvane::bands

inline void MISTRA_orvane_gru32k_band_corr(const int16_t* edges, const float* x, const float* p, float* out, int n) {
  orvane::bands::Correlate({edges, static_cast<size_t>(n)}, x, p, out);
}
