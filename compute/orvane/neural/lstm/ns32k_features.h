#pragma once

#include <array>
#include <cstdint>

#include "compute/orvane/transforms/dsp_fft.h"

// The band features of the 32 kHz recurrent suppressor and the resynthesis after it. Each 20 ms hop of 640 samples
// is windowed into 1024 points with 384 of overlap; its spectrum and that of a pitch-delayed copy are reduced to 29
// triangular bands, and their cepstra, deltas, pitch correlation, period and spectral variability make 49 features.
// The network's 29 band gains then steer a comb filter on the pitch, are spread over the 513 bins, and the masked
// spectrum is resynthesised by overlap-add. Spectra are 513 (real, imaginary) pairs, the forward transform / 1024.
namespace ns32k {

inline constexpr int kWindow = 1024;
inline constexpr int kHop = 640;
inline constexpr int kOverlap = kWindow - kHop;
inline constexpr int kBins = kWindow / 2 + 1;
inline constexpr int kBands = 29;
inline constexpr int kFeatures = 49;
inline constexpr int kCepstra = 8;
inline constexpr int kMaxPeriod = 512;
inline constexpr int kMinPeriod = 40;
inline constexpr int kPitchBuffer = kMaxPeriod + kHop;  // what the pitch analysis looks at
// The pitch-delayed frame reaches a whole window and the longest period back.
inline constexpr int kHistory = kWindow + kMaxPeriod - 1;

extern const int16_t eband5ms[kBands];

// The per-stream working of one hop.
struct Analysis {
  std::array<float, 2 * kBins> X, P;
  std::array<float, kBands> Ex, Ep, Exp;
};

}  // namespace ns32k

struct ns32k_common_t {
  int32_t initialised = 0;
  std::array<float, ns32k::kWindow> window;
  std::array<float, ns32k::kBands * ns32k::kBands> dct_table;  // row j, column k
};

// One stream's memories; value-initialise it.
struct ns32k_state_t {
  std::array<float, ns32k::kOverlap> analysis_mem{};
  std::array<float, ns32k::kOverlap> synthesis_mem{};
  std::array<float, ns32k::kCepstra * ns32k::kBands> cepstral_mem{};
  int32_t memid = 0;
  std::array<float, ns32k::kHistory> history{};  // the newest input, oldest first
  float last_gain = 0;
  int32_t last_period = 0;
  ns32k_common_t common{};
};

// A rise over [0, overlap), ones, and a fall from max(overlap, n − overlap) to n; the squares of rise and fall sum
// to 1.
void MISTRA_orvane_compute_window(int overlap, int n, float* window);
// frame[i] *= window[i] for i < n; `unused` is not read.
void MISTRA_orvane_apply_window(float* frame, const float* unused, int n, ns32k_common_t* common);
// out[k] = sqrt(2/29) Σ_j in[j] cos((j + ½) k π / 29), column 0 weighted by ½√2.
void orvane_dct(float* out, const float* in, ns32k_common_t* common);
void MISTRA_orvane_band_energy(float* out, const float* X);
void MISTRA_orvane_band_corr(float* out, const float* X, const float* P);
// One analysis hop of 640 samples on the 16-bit scale. Returns 0.
int MISTRA_orvane_compute_frame_features(ns32k_state_t* state, float* X, float* P, DspFft* fft_x, DspFft* fft_p,
                                         float* Ex, float* Ep, float* Exp, float* features, const float* input);
// Adds the pitch-delayed spectrum where the band gains ask for more periodicity than X has, keeping band energies.
void MISTRA_orvane_pitch_filter(float* X, const float* P, const float* Ex, const float* Ep, const float* Exp,
                                const float* g);
// 513 bin gains from 29 band gains; the last bin gets 0.
void MISTRA_bandGain_stftGain(float* bin_gains, const float* band_gains);
// One synthesis hop: 640 samples from X, which it rescales in place.
void MISTRA_orvane_frame_synthesis(ns32k_state_t* state, int16_t* out, DspFft* fft, float* X);
