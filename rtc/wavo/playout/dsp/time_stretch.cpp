#include "rtc/wavo/playout/dsp/time_stretch.h"

#include <algorithm>
#include <cmath>

namespace wavo::playout {
namespace {

constexpr float kGoodMatch = 0.9f;
constexpr float kPoorMatch = 0.5f;
constexpr float kPausePeak = 500;

// In samples; 0 if there is none.
size_t StretchablePeriod(SampleView samples, const Format& format, float least_correlation) {
  if (samples.size() < format.SampleCount(kAnalysisMs)) return 0;
  const std::vector<float> mono = Mono(samples.first(format.SampleCount(kAnalysisMs)), format.channels);
  const bool is_pause = std::ranges::all_of(mono, [](float sample) { return std::abs(sample) < kPausePeak; });
  if (is_pause) return format.SampleCount(kMaxPeriodMs);
  const Match period = FindPeriod(mono, format.sample_rate);
  return period.correlation >= least_correlation ? period.lag * format.channels : 0;
}

}  // namespace

// Periods A B become one that turns from A into B.
int Accelerate(Samples& samples, const Format& format, bool fast) {
  const size_t period = StretchablePeriod(samples, format, fast ? kPoorMatch : kGoodMatch);
  CrossFade(SampleView(samples).first(period), std::span(samples).subspan(period), format.channels);
  samples.erase(samples.begin(), samples.begin() + period);
  return -static_cast<int>(period) / format.channels;
}

// Between the period just played, A, and the next, B, goes one that turns from B into A. Looking back for A is what
// lets a buffer grow that holds a single packet.
int PreemptiveExpand(SampleView played, Samples& samples, const Format& format) {
  const SampleView recent = played.last(format.SampleCount(kMaxPeriodMs));
  Samples around(recent.begin(), recent.end());
  around.insert(around.end(), samples.begin(), samples.end());
  const size_t period = StretchablePeriod(around, format, kGoodMatch);
  Samples added(played.end() - period, played.end());
  CrossFade(SampleView(samples).first(period), added, format.channels);
  samples.insert(samples.begin(), added.begin(), added.end());
  return period / format.channels;
}

}  // namespace wavo::playout
