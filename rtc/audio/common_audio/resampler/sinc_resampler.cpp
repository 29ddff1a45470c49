/*
 * Resamples by convolving each channel with a windowed sinc whose weights are tabulated by phase.
 * The constructor reduces the rates to tick periods and fetches a shared Filter; Process appends
 * input to each channel's window, and ProcessChannel steps through the output instants, calling
 * Filter::Apply for each. The newest history_ samples and next_output_ carry over between calls,
 * which hides the block borders. The output span must have room for what OutputSamples announces.
 */
#include "rtc/audio/common_audio/resampler/sinc_resampler.h"

#include <emmintrin.h>

#include <cmath>
#include <map>
#include <mutex>
#include <numeric>

#include "compute/orvane/resample/windowed_sinc.h"
#include "rtc/audio/common_audio/pcm_util.h"

namespace mistra::audio {

// A low-pass sampled at each fraction of an input period.
class SincResampler::Filter {
 public:
  // Designing one takes milliseconds, so streams with the same ratio share it.
  static std::shared_ptr<const Filter> Get(int64_t input_period, int64_t output_period) {
    // Allocated and never destroyed, so both stay usable while other statics are torn down at
    // exit.
    static auto& mutex = *new std::mutex;
    static auto& filters = *new std::map<std::pair<int64_t, int64_t>, std::shared_ptr<const Filter>>;
    std::lock_guard lock(mutex);
    // Running resamplers hold their own reference, so emptying the map only means that a later
    // stream designs its filter again.
    if (filters.size() > kMaxShared) filters.clear();
    auto& filter = filters[{input_period, output_period}];
    if (!filter) filter = std::make_shared<Filter>(input_period, output_period);
    return filter;
  }

  Filter(int64_t input_period, int64_t output_period) : phases_(std::min(input_period, kMaxPhases)) {
    // When the rate goes down, the cutoff drops and the filter widens by the same factor, to keep
    // out what the lower rate cannot carry. From 48000 to 16000 the factor is 3, which gives 96
    // taps.
    const double decimation = std::max(1.0, static_cast<double>(output_period) / input_period);
    taps_ = static_cast<int>(std::min(std::ceil(decimation * kBaseTaps / kTapsPerStep) * kTapsPerStep, kMaxTaps));
    const double half = taps_ / 2.0;
    weights_.reserve((phases_ + 1) * taps_);
    // One row more than there are phases, because interpolation in the last phase also reads the
    // row after it.
    for (int64_t phase = 0; phase <= phases_; ++phase) {
      for (int tap = 0; tap < taps_; ++tap) {
        const double distance = half - 1 - tap + static_cast<double>(phase) / phases_;
        const double weight =
            orvane::LowPassSinc(kCutoff / decimation, distance) * orvane::Kaiser(kKaiserBeta, distance / half);
        weights_.push_back(static_cast<int16_t>(std::lround(weight * (1 << kWeightBits))));
      }
    }
  }

  int taps() const { return taps_; }

  // The signal at `ticks` into an input period, from taps() samples.
  int16_t Apply(const int16_t* samples, int64_t ticks, int64_t period) const {
    // Here each tick has its own row. Otherwise two rows are blended: with a period of 47999 and
    // 640 phases, tick 100 gives 64000, so row 1 plus 16001/47999 of the way to row 2.
    if (period == phases_) return Round(Convolve(samples, ticks));
    const int64_t phase = ticks * phases_ / period;
    const int64_t before = Convolve(samples, phase);
    const int64_t after = Convolve(samples, phase + 1);
    return Round(static_cast<int>(before + (after - before) * (ticks * phases_ % period) / period));
  }

 private:
  static constexpr int kBaseTaps = 32;
  static constexpr int kTapsPerStep = 16;
  static constexpr double kMaxTaps = 1024;
  static constexpr int64_t kMaxPhases = 640;  // Enough for all pairs of usual rates; others interpolate.
  static constexpr size_t kMaxShared = 32;
  static constexpr int kWeightBits = 14;  // Leaves the 32-bit sum room for the filter's overshoot.
  static constexpr double kCutoff = 0.94;
  static constexpr double kKaiserBeta = 7.5;

  // Adding half a unit before the shift rounds to nearest, and saturation catches the overshoot.
  static int16_t Round(int sum) { return util::Saturate((sum + (1 << (kWeightBits - 1))) >> kWeightBits); }

  int Convolve(const int16_t* samples, int64_t phase) const {
    const auto* x = reinterpret_cast<const __m128i*>(samples);
    const auto* w = reinterpret_cast<const __m128i*>(weights_.data() + phase * taps_);
    __m128i sum = _mm_setzero_si128();
    // Takes 16 taps a turn, which is why the tap count is rounded up to a multiple of 16. Sample
    // pointers can start anywhere, hence the unaligned loads.
    for (int done = 0; done < taps_; done += kTapsPerStep, x += 2, w += 2) {
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_loadu_si128(x), _mm_loadu_si128(w)));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_loadu_si128(x + 1), _mm_loadu_si128(w + 1)));
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
  }

  int64_t phases_;
  int taps_;
  std::vector<int16_t> weights_;
};

// From 44100 to 48000 the divisor is 300, so an input sample lasts 160 ticks and an output sample
// 147. The periods are declared before filter_ and history_, which are computed from them. Windows
// start out silent.
SincResampler::SincResampler(int input_rate, int output_rate, int channels)
    : input_period_(output_rate / std::gcd(input_rate, output_rate)),
      output_period_(input_rate / std::gcd(input_rate, output_rate)),
      filter_(Filter::Get(input_period_, output_period_)),
      // An output is held back until its whole period has come in, so it may lie that far in the past.
      history_(filter_->taps() + output_period_ / input_period_),
      windows_(channels, std::vector<int16_t>(history_)) {}

// Since next_output_ is zero or negative, subtracting it adds the time left over. With periods 160
// and 147, one sample in gives one out and leaves 13 ticks for the next call.
size_t SincResampler::OutputSamples(size_t input_samples) const {
  return (static_cast<int64_t>(input_samples) * input_period_ - next_output_) / output_period_;
}

void SincResampler::Process(std::span<const int16_t> input, std::span<int16_t> output) {
  const size_t channels = windows_.size();
  const size_t input_samples = input.size() / channels;
  const size_t output_samples = OutputSamples(input_samples);
  for (size_t channel = 0; channel < channels; ++channel) {
    std::vector<int16_t>& window = windows_[channel];
    window.resize(history_ + input_samples);
    for (size_t i = 0; i < input_samples; ++i) window[history_ + i] = input[i * channels + channel];
    // With no output the span may be empty, and indexing it would be invalid.
    if (output_samples > 0) ProcessChannel(window.data(), &output[channel], output_samples);
    window.erase(window.begin(), window.begin() + input_samples);
  }
  // Moved only after the loop, since every channel must start from the same position. The second
  // line makes it relative to the next input sample again.
  next_output_ += static_cast<int64_t>(output_samples) * output_period_;
  next_output_ -= static_cast<int64_t>(input_samples) * input_period_;
}

void SincResampler::ProcessChannel(const int16_t* window, int16_t* output, size_t count) const {
  const Filter& filter = *filter_;
  // The extra history keeps this positive, so the division and remainder below round down as
  // needed.
  const int64_t start = next_output_ + static_cast<int64_t>(history_ - filter.taps() + 1) * input_period_;
  // Splitting the step spares a division per output. Both tick values are below input_period_, so
  // at most one carry occurs: with 160 and 147, ticks run 0, 147, then 294 - 160 = 134.
  const int64_t whole_step = output_period_ / input_period_;
  const int64_t tick_step = output_period_ % input_period_;
  const int16_t* samples = window + start / input_period_;
  int64_t ticks = start % input_period_;
  const size_t stride = windows_.size();
  for (size_t i = 0; i < count; ++i) {
    output[i * stride] = filter.Apply(samples, ticks, input_period_);
    ticks += tick_step;
    const bool carry = ticks >= input_period_;
    samples += whole_step + carry;
    ticks -= carry ? input_period_ : 0;
  }
}

}  // namespace mistra::audio
