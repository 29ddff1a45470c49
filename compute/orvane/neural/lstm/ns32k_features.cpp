/*
 * Turns each hop of 32 kHz samples into spectra, band measures and the network's input, and later
 * the network's band gains into output samples. Within a hop, MISTRA_orvane_compute_frame_features
 * comes first, since the pitch filter needs its X, P and band arrays, and synthesis then takes the
 * filtered X. What passes from hop to hop sits in ns32k_state_t, so a state serves one stream and
 * its hops must come in order.
 */
#include "compute/orvane/neural/lstm/ns32k_features.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "compute/orvane/neural/band_layout.h"
#include "compute/orvane/neural/pitch_analysis.h"

namespace ns32k {

const int16_t eband5ms[kBands] = {0,  4,  8,   12,  16,  20,  24,  28,  32,  36,  40,  48,  56,  64, 72,
                                  84, 96, 112, 128, 148, 172, 200, 232, 268, 308, 352, 400, 452, 512};

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDctScale = 0.26261288f;
constexpr float kScale = 1.0f / kWindow;

// The first windowing or DCT call builds both tables; later calls return at once. Column 0 is
// reduced by 1/√2 so that, with kDctScale, the transform is orthonormal.
void Prepare(ns32k_common_t* common) {
  if (common->initialised) return;
  MISTRA_orvane_compute_window(kOverlap, kWindow, common->window.data());
  for (int j = 0; j < kBands; ++j) {
    for (int k = 0; k < kBands; ++k) {
      float t = std::cos((j + 0.5f) * k * kPi / kBands);
      if (k == 0) t *= 0.70710677f;
      common->dct_table[j * kBands + k] = t;
    }
  }
  common->initialised = 1;
}

// Windows `frame` in place, so its samples are spent afterwards.
void Spectrum(ns32k_common_t* common, DspFft* fft, float* frame, float* spectrum) {
  MISTRA_orvane_apply_window(frame, nullptr, kWindow, common);
  MISTRA_dsp_fft_forward(fft, frame, spectrum);
  for (int i = 0; i < 2 * kBins; ++i) spectrum[i] *= kScale;
}

std::span<const int16_t> Edges() { return {eband5ms, kBands}; }

}  // namespace
}  // namespace ns32k

using namespace ns32k;

// The rise equals sin(πi / (2 · overlap)). For n = 1024 and overlap = 384, window[192] and
// window[640 + 192] are both edge(192) = 0.7071, so a frame windowed at analysis and again at
// synthesis adds up to unit gain.
void MISTRA_orvane_compute_window(int overlap, int n, float* window) {
  const auto edge = [overlap](int i) {
    const float angle = kPi * static_cast<float>(i) / static_cast<float>(overlap);
    return static_cast<float>(std::sqrt(0.5 * (1 - std::cos(static_cast<double>(angle)))));
  };
  std::fill_n(window, n, 1.0f);
  if (overlap <= 0 || overlap > n) return;
  for (int i = 0; i < overlap; ++i) window[i] = edge(i);
  for (int i = std::max(overlap, n - overlap); i < n; ++i) window[i] = edge(n - i);
}

void MISTRA_orvane_apply_window(float* frame, const float*, int n, ns32k_common_t* common) {
  Prepare(common);
  for (int i = 0; i < std::min(n, kWindow); ++i) frame[i] *= common->window[i];
}

// `out` must not alias `in`: each output sums over the whole input.
void orvane_dct(float* out, const float* in, ns32k_common_t* common) {
  Prepare(common);
  for (int k = 0; k < kBands; ++k) {
    float sum = 0;
    for (int j = 0; j < kBands; ++j) sum += in[j] * common->dct_table[j * kBands + k];
    out[k] = sum * kDctScale;
  }
}

void MISTRA_orvane_band_energy(float* out, const float* X) { orvane::bands::Correlate(Edges(), X, X, out); }

void MISTRA_orvane_band_corr(float* out, const float* X, const float* P) {
  orvane::bands::Correlate(Edges(), X, P, out);
}

int MISTRA_orvane_compute_frame_features(ns32k_state_t* st, float* X, float* P, DspFft* fft_x, DspFft* fft_p, float* Ex,
                                         float* Ep, float* Exp, float* features, const float* input) {
  std::array<float, kWindow> frame;
  std::copy(st->analysis_mem.begin(), st->analysis_mem.end(), frame.begin());
  std::copy_n(input, kHop, frame.begin() + kOverlap);
  std::copy_n(input + kHop - kOverlap, kOverlap, st->analysis_mem.begin());
  Spectrum(&st->common, fft_x, frame.data(), X);
  MISTRA_orvane_band_energy(Ex, X);

  auto& history = st->history;
  std::copy(history.begin() + kHop, history.end(), history.begin());
  std::copy_n(input, kHop, history.end() - kHop);

  std::array<float, kPitchBuffer / 2> lp;
  orvane::pitch::Downsample(history.data() + kHistory - kPitchBuffer, lp.data(), kPitchBuffer);
  const int lag = orvane::pitch::Search(lp.data() + kMaxPeriod / 2, lp.data(), kHop, kMaxPeriod - 3 * kMinPeriod);
  // The search counts down from the longest period: a lag of 112 means a period of 400.
  int period = kMaxPeriod - lag;
  st->last_gain =
      orvane::pitch::RemoveDoubling(lp.data(), kMaxPeriod, kMinPeriod, kHop, &period, st->last_period, st->last_gain);
  // The upper limit keeps the copy below inside `history`: with period 511 it starts 511 + 1024 =
  // 1535 samples back, exactly kHistory.
  period = std::clamp(period, kMinPeriod, kMaxPeriod - 1);
  st->last_period = period;

  std::copy_n(history.end() - period - kWindow, kWindow, frame.begin());
  Spectrum(&st->common, fft_p, frame.data(), P);
  MISTRA_orvane_band_energy(Ep, P);
  MISTRA_orvane_band_corr(Exp, X, P);
  for (int i = 0; i < kBands; ++i) Exp[i] /= std::sqrt(0.001f + Ex[i] * Ep[i]);

  std::array<float, kBands> dct;
  orvane_dct(dct.data(), Exp, &st->common);
  std::copy_n(dct.begin(), 6, features + 41);
  features[41] -= 1.3f;
  features[42] -= 0.9f;
  features[47] = 0.01f * static_cast<float>(period - 300);

  std::array<float, kBands> log_spectrum;
  float log_max = -2, follow = -2;
  for (int i = 0; i < kBands; ++i) {
    float l = static_cast<float>(std::log10(static_cast<double>(Ex[i]) + 0.01));
    // Limits how far a band can fall below the bands before it: 7 under the running maximum, 1.5 a
    // band under the follower. With Ex = 1e6, 0, 0 the logs are 6, 4.5 and 3, where the empty
    // bands alone would give -2.
    l = std::max(log_max - 7, std::max(follow - 1.5f, l));
    log_max = std::max(log_max, l);
    follow = std::max(follow - 1.5f, l);
    log_spectrum[i] = l;
  }
  orvane_dct(features, log_spectrum.data(), &st->common);
  features[0] -= 12;
  features[1] -= 4;

  float* c0 = &st->cepstral_mem[st->memid * kBands];
  // Adding kCepstra keeps the index from going negative: with memid 0, c1 is slot 7 and c2 slot 6.
  const float* c1 = &st->cepstral_mem[((st->memid + kCepstra - 1) % kCepstra) * kBands];
  const float* c2 = &st->cepstral_mem[((st->memid + kCepstra - 2) % kCepstra) * kBands];
  std::copy_n(features, kBands, c0);
  st->memid = (st->memid + 1) % kCepstra;
  for (int k = 0; k < 6; ++k) {
    features[k] = c0[k] + c1[k] + c2[k];
    features[29 + k] = c0[k] - c2[k];
    features[35 + k] = c0[k] - 2 * c1[k] + c2[k];
  }

  float variability = 0;
  // Averages, over the eight stored cepstra, the squared distance to the nearest other one. On a
  // stream's first hop the seven empty slots match each other, so just the new cepstrum adds to
  // the sum.
  for (int i = 0; i < kCepstra; ++i) {
    float nearest = 1e15f;
    for (int j = 0; j < kCepstra; ++j) {
      if (j == i) continue;
      float distance = 0;
      for (int k = 0; k < kBands; ++k) {
        const float d = st->cepstral_mem[i * kBands + k] - st->cepstral_mem[j * kBands + k];
        distance += d * d;
      }
      nearest = std::min(nearest, distance);
    }
    variability += nearest;
  }
  features[48] = variability * 0.125f - 2.1f;
  return 0;
}

void MISTRA_orvane_pitch_filter(float* X, const float* P, const float* Ex, const float* Ep, const float* Exp,
                                const float* g) {
  std::array<float, kBands> r;
  for (int i = 0; i < kBands; ++i) {
    if (Exp[i] > g[i]) {
      r[i] = 1;
    } else {
      const float e2 = Exp[i] * Exp[i], g2 = g[i] * g[i];
      // Exp = 0.5 and g = 0.8 give 0.25 · 0.36 / 0.481 = 0.187, whose root is 0.43; the nearer Exp
      // comes to g, the more of P is mixed in.
      r[i] = e2 * (1 - g2) / (0.001f + g2 * (1 - e2));
    }
    r[i] = std::sqrt(std::min(1.0f, std::max(0.0f, r[i])));
    r[i] *= std::sqrt(Ex[i] / (Ep[i] + 1e-8f));
  }
  std::array<float, kBins> rf;
  orvane::bands::ToBins(Edges(), r.data(), rf.data(), kBins);
  for (int k = 0; k < kBins; ++k) {
    X[2 * k] += rf[k] * P[2 * k];
    X[2 * k + 1] += rf[k] * P[2 * k + 1];
  }
  std::array<float, kBands> energy, norm;
  MISTRA_orvane_band_energy(energy.data(), X);
  // Uses the energy X had on entry, so Ex must be measured before this filter runs.
  for (int i = 0; i < kBands; ++i) norm[i] = std::sqrt(Ex[i] / (energy[i] + 1e-8f));
  std::array<float, kBins> normf;
  orvane::bands::ToBins(Edges(), norm.data(), normf.data(), kBins);
  for (int k = 0; k < kBins; ++k) {
    X[2 * k] *= normf[k];
    X[2 * k + 1] *= normf[k];
  }
}

void MISTRA_bandGain_stftGain(float* bin_gains, const float* band_gains) {
  orvane::bands::ToBins(Edges(), band_gains, bin_gains, kBins);
}

void MISTRA_orvane_frame_synthesis(ns32k_state_t* st, int16_t* out, DspFft* fft, float* X) {
  for (int i = 0; i < 2 * kBins; ++i) X[i] *= kWindow;
  std::array<float, kWindow> y;
  MISTRA_dsp_fft_backward(fft, X, y.data());
  MISTRA_orvane_apply_window(y.data(), nullptr, kWindow, &st->common);
  for (int i = 0; i < kHop; ++i) {
    // The first 384 samples complete the previous frame's tail; the next 256 lie under the flat
    // part of the window.
    const float sample = i < kOverlap ? y[i] + st->synthesis_mem[i] : y[i];
    // Clamped first because converting an out-of-range float to int16_t is undefined.
    out[i] = static_cast<int16_t>(std::clamp(sample, -32768.0f, 32767.0f));
  }
  std::copy(y.begin() + kHop, y.end(), st->synthesis_mem.begin());
}
