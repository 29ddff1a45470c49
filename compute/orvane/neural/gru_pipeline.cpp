/*
 * Turns one hop of samples into band features, has the network map them to band gains, and
 * rebuilds the hop from the weighted spectrum. Process drives it: Analyse fills the spectrum and
 * band energies, FindPitch adds the spectrum one period back and its correlation, DescribeSpectrum
 * writes the features, and EnhancePitch changes the spectrum before the gains are applied. The
 * steps hand data on through member buffers, some reused as scratch, so their order matters.
 * Pitch, cepstra and overlap carry over from hop to hop.
 */
#include "compute/orvane/neural/gru_pipeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "compute/orvane/base/clocks.h"
#include "compute/orvane/neural/band_layout.h"
#include "compute/orvane/neural/pitch_analysis.h"

namespace orvane {

std::unique_ptr<GruPipeline> GruPipeline::Open(const Layout& layout, const char* model_path) {
  const int bands = static_cast<int>(layout.edges.size());
  // The last edge may equal fft_size / 2, for instance 256 with 512 points, because the spectrum
  // has 257 bins.
  if (layout.hop < 1 || layout.hop > layout.fft_size || bands < 2 || layout.edges.back() > layout.fft_size / 2) {
    return nullptr;
  }
  Network network(MISTRA_orvane_nn_open(model_path));
  // MISTRA_orvane_nn_run gets bare pointers to `features_` and `band_gains_`, so a model of
  // another size has to be turned away here.
  if (!network || NetworkInputSize(network.get()) != bands + 20 || NetworkOutputSize(network.get()) != bands) {
    return nullptr;
  }
  std::unique_ptr<GruPipeline> pipeline(new GruPipeline(layout, std::move(network)));
  // The constructor cannot report a failed FFT or overlap handle, so both are tested once it has
  // run.
  if (pipeline->fft_ == nullptr || !pipeline->overlap_) return nullptr;
  return pipeline;
}

// Members are initialised in the order the class declares them: `n_`, `bins_` and `band_count_`
// must stay declared ahead of the buffers sized from them.
GruPipeline::GruPipeline(const Layout& layout, Network network)
    : hop_(layout.hop),
      n_(layout.fft_size),
      bins_(layout.fft_size / 2 + 1),
      band_count_(static_cast<int>(layout.edges.size())),
      pitch_min_(layout.pitch_min),
      pitch_max_(layout.pitch_max),
      pitch_buf_len_(layout.pitch_max + layout.hop),
      edges_(layout.edges.begin(), layout.edges.end()),
      window_(n_),
      frame_(n_),
      scratch_(n_),
      x_(2 * bins_),
      p_(2 * bins_),
      ex_(band_count_),
      ep_(band_count_),
      exp_(band_count_),
      log_energy_(band_count_),
      band_scratch_(band_count_),
      dct_(band_count_ * band_count_),
      ceps_(kHistory * band_count_),
      pitch_buf_(pitch_buf_len_),
      pitch_half_(pitch_buf_len_ / 2),
      features_(band_count_ + 20),
      band_gains_(band_count_),
      bin_gains_(bins_),
      fft_(MISTRA_dsp_fft_open(n_)),
      network_(std::move(network)),
      overlap_(MISTRA_orvane_overlap_open(n_, hop_)) {
  // A sine rise over the overlap, a flat top and the mirrored fall: its square sums to one across hops.
  MISTRA_ORVANE_GetOlaWin(window_.data(), n_ - hop_, n_);
  for (int i = 0; i < band_count_; ++i) {
    for (int j = 0; j < band_count_; ++j) {
      const double c = std::cos((i + 0.5) * j * std::numbers::pi / band_count_);
      dct_[i * band_count_ + j] = static_cast<float>(j == 0 ? c * std::sqrt(0.5) : c);
    }
  }
}

GruPipeline::~GruPipeline() { MISTRA_dsp_fft_close(&fft_); }

// With the table's √0.5 in column 0 the transform is orthonormal: 24 bands of 1 give √24, about
// 4.9, in out[0] and 0 elsewhere. `out` must not be `in`, since each output reads every input.
void GruPipeline::Dct(const float* in, float* out) const {
  const float scale = std::sqrt(2.0f / band_count_);
  for (int i = 0; i < band_count_; ++i) {
    float sum = 0;
    for (int j = 0; j < band_count_; ++j) sum += in[j] * dct_[j * band_count_ + i];
    out[i] = sum * scale;
  }
}

// The 1/n_ applied here is taken out again by the factor `n_` in Process.
void GruPipeline::Transform(const float* frame, std::vector<float>& spectrum) {
  MISTRA_dsp_fft_forward(fft_, frame, spectrum.data());
  MISTRA_fft_scale(spectrum.data(), spectrum.data(), 2 * bins_, 1.0f / n_);
}

void GruPipeline::Analyse(const int16_t* in) {
  // shift_left returns the end of the kept samples, which is where the new hop belongs: of 576
  // samples, 256 old ones stay in front of 320 new ones.
  std::copy_n(in, hop_, std::shift_left(pitch_buf_.begin(), pitch_buf_.end(), hop_));
  MISTRA_orvane_overlap_analysis_short(overlap_.get(), in, frame_.data());
  Transform(frame_.data(), x_);
  bands::Correlate(edges_, x_.data(), x_.data(), ex_.data());
  FindPitch();
  DescribeSpectrum();
}

void GruPipeline::FindPitch() {
  pitch::Downsample(pitch_buf_.data(), pitch_half_.data(), pitch_buf_len_);
  // The lag counts from the longest period: with a pitch_max of 256, lag 0 means a period of 256
  // and lag 100 one of 156.
  const int lag =
      pitch::Search(pitch_half_.data() + pitch_max_ / 2, pitch_half_.data(), hop_, pitch_max_ - 3 * pitch_min_);
  int period = pitch_max_ - lag;
  last_gain_ =
      pitch::RemoveDoubling(pitch_half_.data(), pitch_max_, pitch_min_, hop_, &period, last_period_, last_gain_);
  // Stored only now because RemoveDoubling needs the previous hop's period beside the new
  // candidate.
  last_period_ = period;

  // The frame one period back; the buffer reaches back pitch_max samples more than a hop, so a long period reads
  // zeros before its start.
  const int start = pitch_buf_len_ - period - n_;
  // With 576 samples and a 512-point frame, `start` is 64 − period: a period of 100 gives −36, so
  // the first 36 values are zero.
  for (int j = 0; j < n_; ++j) {
    scratch_[j] = start + j >= 0 ? pitch_buf_[start + j] * window_[j] : 0.0f;
  }
  Transform(scratch_.data(), p_);
  bands::Correlate(edges_, p_.data(), p_.data(), ep_.data());
  bands::Correlate(edges_, x_.data(), p_.data(), exp_.data());
  // Normalises the correlation by both energies; the 0.001 keeps a silent band at 0 instead of
  // dividing by zero.
  for (int i = 0; i < band_count_; ++i) exp_[i] /= std::sqrt(ex_[i] * ep_[i] + 0.001f);
}

// For nb bands the features are the cepstrum at 0, its first and second differences at nb and nb +
// 6, the transformed pitch correlation at nb + 12, the period at nb + 18 and the variability at nb
// + 19.
void GruPipeline::DescribeSpectrum() {
  const int nb = band_count_;
  float* f = features_.data();
  Dct(exp_.data(), band_scratch_.data());
  std::copy_n(band_scratch_.begin(), kDeltas, f + nb + 12);
  f[nb + 12] -= 1.3f;
  f[nb + 13] -= 0.9f;
  f[nb + 18] = 0.01f * (last_period_ - 300);

  // Limits how far a band falls below its lower neighbours: after a level of 5, two empty bands at
  // −2 become 3.5 and 2. No level lies more than 7 under the highest before it.
  float follow = -2, log_max = -2;
  for (int i = 0; i < nb; ++i) {
    float level = static_cast<float>(std::log10(ex_[i] + 0.01));
    level = std::max(log_max - 7, std::max(follow - 1.5f, level));
    log_max = std::max(log_max, level);
    follow = std::max(follow - 1.5f, level);
    log_energy_[i] = level;
  }
  Dct(log_energy_.data(), f);
  f[0] -= 12;
  f[1] -= 4;
  // Adding kHistory keeps the index from going negative: at row 0 the two previous hops are rows 7
  // and 6. The cepstrum is saved in `c0` before the loop overwrites its first six values in `f`.
  float* c0 = &ceps_[history_index_ * nb];
  const float* c1 = &ceps_[(history_index_ + kHistory - 1) % kHistory * nb];
  const float* c2 = &ceps_[(history_index_ + kHistory - 2) % kHistory * nb];
  std::copy_n(f, nb, c0);
  history_index_ = (history_index_ + 1) % kHistory;
  for (int k = 0; k < kDeltas; ++k) {
    f[k] = c0[k] + c1[k] + c2[k];
    f[nb + k] = c0[k] - c2[k];
    f[nb + kDeltas + k] = c0[k] - 2 * c1[k] + c2[k];
  }

  // Averages each row's squared distance to its nearest other row; eight equal rows give 0, hence
  // a feature of −2.1.
  float variability = 0;
  for (int i = 0; i < kHistory; ++i) {
    float nearest = 1e15f;
    for (int j = 0; j < kHistory; ++j) {
      if (j == i) continue;
      float distance = 0;
      for (int k = 0; k < nb; ++k) {
        const float d = ceps_[i * nb + k] - ceps_[j * nb + k];
        distance += d * d;
      }
      nearest = std::min(nearest, distance);
    }
    variability += nearest;
  }
  f[nb + 19] = variability / kHistory - 2.1f;
}

// Adds as much of the pitch-delayed spectrum as the gain leaves room for, then restores each band's energy.
void GruPipeline::EnhancePitch() {
  // A correlation of 0.5 with a gain of 0.8 gives r = 0.09 / 0.481, about 0.19; a gain of 1 gives
  // 0 and adds nothing. The first root scales the delayed band to the energy of the current one.
  for (int i = 0; i < band_count_; ++i) {
    const float c = exp_[i], g = band_gains_[i];
    float r = 1;
    if (c <= g) r = std::clamp(c * c * (1 - g * g) / (0.001f + g * g * (1 - c * c)), 0.0f, 1.0f);
    band_scratch_[i] = std::sqrt(ex_[i] / (ep_[i] + 1e-8f)) * std::sqrt(r);
  }
  bands::ToBins(edges_, band_scratch_.data(), scratch_.data(), bins_);
  for (int k = 0; k < bins_; ++k) {
    x_[2 * k] += scratch_[k] * p_[2 * k];
    x_[2 * k + 1] += scratch_[k] * p_[2 * k + 1];
  }
  bands::Correlate(edges_, x_.data(), x_.data(), band_scratch_.data());
  // A band whose energy rose from 4 to 9 is scaled by 2/3, which brings it back to 4.
  for (int i = 0; i < band_count_; ++i) band_scratch_[i] = std::sqrt(ex_[i] / (band_scratch_[i] + 1e-8f));
  bands::ToBins(edges_, band_scratch_.data(), scratch_.data(), bins_);
  for (int k = 0; k < bins_; ++k) {
    x_[2 * k] *= scratch_[k];
    x_[2 * k + 1] *= scratch_[k];
  }
}

void GruPipeline::Process(const int16_t* in, int16_t* out, Gains gains) {
  Analyse(in);
  const uint64_t start = MISTRA_dsp_get_timestamp();
  MISTRA_orvane_nn_run(network_.get(), features_.data(), band_gains_.data());
  network_us_ = MISTRA_dsp_get_timestamp() - start;
  // A damaged model must not put NaN into the sound.
  for (float& g : band_gains_) g = std::isfinite(g) ? std::max(g, 0.0f) : 1.0f;

  EnhancePitch();
  bands::ToBins(edges_, band_gains_.data(), bin_gains_.data(), bins_);
  // Leaves before synthesis, so `x_` keeps its pitch enhancement without the gains and the overlap
  // output does not advance.
  if (gains == Gains::kOnlyCompute) return;
  for (int k = 0; k < bins_; ++k) {
    const double g = bin_gains_[k];
    const bool muted = gains == Gains::kMuteBelowOneTenth && g < 0.1;
    // The gain also undoes the 1/n_ of Transform: 0.5 at 512 points becomes 256.
    const float factor = muted ? 0.0f : static_cast<float>(g * n_);
    x_[2 * k] *= factor;
    x_[2 * k + 1] *= factor;
  }
  MISTRA_dsp_fft_backward(fft_, x_.data(), frame_.data());
  if (out != nullptr) MISTRA_orvane_overlap_synthesis_short(overlap_.get(), frame_.data(), out);
}

}  // namespace orvane
