#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/neural/network.h"
#include "compute/orvane/signal/overlap_framer.h"
#include "compute/orvane/transforms/dsp_fft.h"

namespace orvane {

// The analysis, network and resynthesis shared by the recurrent suppressors. Every hop it windows a frame, measures
// band energies, a band cepstrum with its time differences, the correlation with the frame one pitch period back
// and how much the spectrum varies, lets the network turn these into band gains, enhances the harmonics along the
// pitch and applies the gains before the overlap-add. The network must take band_count + 20 features and give
// band_count gains. One thread at a time.
class GruPipeline {
 public:
  struct Layout {
    int hop;  // Samples per call.
    int fft_size;
    int pitch_min, pitch_max;  // Periods, in samples.
    std::span<const int16_t> edges;
  };
  enum class Gains {
    kApply,              // Every bin times its gain.
    kMuteBelowOneTenth,  // Bins whose gain is below 0.1 are removed.
    kOnlyCompute,        // The gains are computed, the spectrum keeps its pitch enhancement and nothing is written.
  };

  // Null when the network cannot be opened or does not fit the layout.
  static std::unique_ptr<GruPipeline> Open(const Layout& layout, const char* model_path);
  ~GruPipeline();

  // One hop. With a null `out` only the gains are computed. `out` may be `in`.
  void Process(const int16_t* in, int16_t* out, Gains gains);

  int hop() const { return hop_; }
  int bin_count() const { return bins_; }
  const float* bin_gains() const { return bin_gains_.data(); }
  // The last frame's spectrum, (real, imaginary) per bin, scaled by 1/fft_size.
  const float* spectrum() const { return x_.data(); }
  uint64_t network_us() const { return network_us_; }

 private:
  GruPipeline(const Layout& layout, Network network);
  void Analyse(const int16_t* in);
  void FindPitch();
  void DescribeSpectrum();
  void EnhancePitch();
  void Transform(const float* frame, std::vector<float>& spectrum);
  void Dct(const float* in, float* out) const;

  static constexpr int kHistory = 8;
  static constexpr int kDeltas = 6;

  const int hop_, n_, bins_, band_count_, pitch_min_, pitch_max_, pitch_buf_len_;
  const std::vector<int16_t> edges_;
  std::vector<float> window_, frame_, scratch_;
  std::vector<float> x_, p_;  // Spectra: (real, imaginary) per bin.
  std::vector<float> ex_, ep_, exp_, log_energy_, band_scratch_;
  std::vector<float> dct_;   // band_count × band_count.
  std::vector<float> ceps_;  // kHistory rows.
  int history_index_ = 0;
  int last_period_ = 0;
  float last_gain_ = 0;
  std::vector<float> pitch_buf_, pitch_half_;
  std::vector<float> features_, band_gains_, bin_gains_;
  DspFft* fft_ = nullptr;
  Network network_;
  Handle<overlap_t, MISTRA_orvane_overlap_close> overlap_;
  uint64_t network_us_ = 0;
};

}  // namespace orvane
