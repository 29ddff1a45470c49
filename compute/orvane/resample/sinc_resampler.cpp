#include "compute/orvane/resample/sinc_resampler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "compute/orvane/kernels/vector_kernels.h"
#include "compute/orvane/resample/windowed_sinc.h"

namespace orvane {
namespace {

constexpr int kBaseTaps = 48;
constexpr int kMaxTaps = 1 << 20;
constexpr int kBaseOversampling = 8;
constexpr float kDownBandwidth = 0.895f;
constexpr float kUpBandwidth = 0.917f;
// Up to this many coefficients every phase gets its own row, which takes a quarter of the work of interpolating.
constexpr int64_t kMaxDirectTable = 1 << 15;
// Entries on each side of the interpolated table.
constexpr int kTableMargin = 4;
constexpr int kChunk = 160;
constexpr int kWindowSteps = 32;

// The weights of four neighbours for a point that lies `f` past the second.
std::array<double, 4> CubicWeights(double f) {
  const double first = -f / 3 + f * f / 2 - f * f * f / 6;
  const double third = f + f * f / 2 - f * f * f / 2;
  const double fourth = -f / 6 + f * f * f / 6;
  return {first, 1 - first - third - fourth, third, fourth};
}

// The window from its centre (u = 0) to its edge (u = 1).
double Window(double u) {
  static const auto kaiser8_table = [] {
    std::array<double, kWindowSteps + 4> table{};
    for (int k = 0; k <= kWindowSteps + 1; ++k) table[k] = Kaiser(8, (k - 1.0) / kWindowSteps);
    table[kWindowSteps + 2] = 0.0005;
    return table;
  }();
  const int step = static_cast<int>(u * kWindowSteps);
  const auto weights = CubicWeights(u * kWindowSteps - step);
  return std::inner_product(weights.begin(), weights.end(), kaiser8_table.begin() + step, 0.0);
}

float sinc(float cutoff, double x, int taps) {
  const double u = std::abs(2 * x / taps);
  return u > 1 ? 0 : static_cast<float>(LowPassSinc(cutoff, x) * Window(u));
}

// Halves round up. The offset makes the value positive, so that truncation rounds down.
int16_t RoundToInt16(float x) {
  const double offset = std::clamp<double>(x, INT16_MIN, INT16_MAX) + (0.5 - INT16_MIN);
  return static_cast<int16_t>(static_cast<int>(offset) + INT16_MIN);
}

// Going down, the filter stretches with the ratio.
int64_t TapsFor(int in_rate, int out_rate) {
  if (in_rate <= out_rate) return kBaseTaps;
  return (int64_t{in_rate} * kBaseTaps / out_rate + 7) / 8 * 8;
}

}  // namespace
}  // namespace orvane

using namespace orvane;

struct SincResampler {
 public:
  SincResampler(int in_rate, int out_rate)
      : numerator_(in_rate / std::gcd(in_rate, out_rate)),
        denominator_(out_rate / std::gcd(in_rate, out_rate)),
        taps_(static_cast<int>(TapsFor(in_rate, out_rate))),
        direct_(taps_ * denominator_ <= kMaxDirectTable || denominator_ == 1),
        history_(taps_ - 1 + kChunk) {
    const float cutoff = in_rate > out_rate ? kDownBandwidth * denominator_ / numerator_ : kUpBandwidth;
    if (direct_) {
      FillDirectTable(cutoff);
    } else {
      FillInterpolatedTable(cutoff);
    }
  }

  void Run(const int16_t* in, int count, int16_t* out) {
    int16_t* const end = out + count * denominator_ / numerator_;
    while (count > 0 && out < end) {
      const int chunk = std::min(count, kChunk);
      float* fresh = history_.data() + taps_ - 1;
      if (in) {
        std::copy_n(in, chunk, fresh);
        in += chunk;
      } else {
        std::fill_n(fresh, chunk, 0.0f);
      }
      out = Filter(chunk, out, end);

      const int consumed = std::min(chunk, position_);
      position_ -= consumed;
      std::memmove(history_.data(), history_.data() + consumed, (taps_ - 1) * sizeof(float));
      count -= chunk;
    }
  }

 private:
  void FillDirectTable(float cutoff) {
    for (int phase = 0; phase < denominator_; ++phase) {
      const double fraction = static_cast<double>(phase) / denominator_;
      for (int tap = 0; tap < taps_; ++tap) table_.push_back(sinc(cutoff, tap - taps_ / 2 + 1 - fraction, taps_));
    }
  }

  // A stretched filter is smoother, and needs fewer points between two taps.
  void FillInterpolatedTable(float cutoff) {
    for (int ratio = 2; oversampling_ > 1 && ratio * denominator_ < numerator_; ratio *= 2) oversampling_ /= 2;
    for (int k = -kTableMargin; k < taps_ * oversampling_ + kTableMargin; ++k) {
      table_.push_back(sinc(cutoff, static_cast<double>(k) / oversampling_ - taps_ / 2, taps_));
    }
  }

  int16_t* Filter(int chunk, int16_t* out, const int16_t* end) {
    const int whole_step = static_cast<int>(numerator_ / denominator_);
    const int64_t phase_step = numerator_ % denominator_;
    while (position_ < chunk && out < end) {
      const float* samples = history_.data() + position_;
      *out++ = RoundToInt16(direct_ ? MISTRA_dot_mul(&table_[phase_ * taps_], samples, taps_) : Interpolate(samples));
      position_ += whole_step;
      phase_ += phase_step;
      if (phase_ >= denominator_) {
        phase_ -= denominator_;
        ++position_;
      }
    }
    return out;
  }

  // Filters with the four nearest phases of the table and blends the results.
  float Interpolate(const float* samples) const {
    const int64_t scaled = phase_ * oversampling_;
    const float* row = table_.data() + kTableMargin + oversampling_ - scaled / denominator_ - 2;
    std::array<float, 4> sums{};
    for (int tap = 0; tap < taps_; ++tap, row += oversampling_) {
      for (int k = 0; k < 4; ++k) sums[k] += samples[tap] * row[k];
    }
    const auto weights = CubicWeights(static_cast<double>(scaled % denominator_) / denominator_);
    return static_cast<float>(std::inner_product(sums.begin(), sums.end(), weights.rbegin(), 0.0));
  }

  // The input advances by numerator / denominator samples for each output.
  const int64_t numerator_;
  const int64_t denominator_;
  const int taps_;
  const bool direct_;
  int oversampling_ = kBaseOversampling;
  std::vector<float> table_;
  std::vector<float> history_;  // The last taps - 1 samples, then room for a chunk.
  int position_ = 0;            // Where in the history the next output starts to read,
  int64_t phase_ = 0;           // and how far past that sample it lies, in 1 / denominator.
};

SincResampler* MISTRA_tsp_resample_open(int in_rate, int out_rate) {
  if (in_rate < 1 || out_rate < 1 || TapsFor(in_rate, out_rate) > kMaxTaps) return nullptr;
  MISTRA_orvane_asm_init();
  return new SincResampler(in_rate, out_rate);
}

void MISTRA_tsp_resample_close(SincResampler* resampler) { delete resampler; }

void MISTRA_tsp_resample_run(SincResampler* resampler, const int16_t* in, int count, int16_t* out) {
  if (resampler && count > 0) resampler->Run(in, count, out);
}
