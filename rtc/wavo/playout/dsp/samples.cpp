#include "rtc/wavo/playout/dsp/samples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace wavo::playout {
namespace {

float Dot(std::span<const float> a, const float* b) { return std::transform_reduce(a.begin(), a.end(), b, 0.0f); }

template <class Sample>
std::vector<float> GroupMeans(std::span<const Sample> samples, int group) {
  std::vector<float> means(samples.size() / group);
  for (size_t i = 0; i < means.size(); ++i) {
    const auto members = samples.subspan(i * group, group);
    means[i] = std::accumulate(members.begin(), members.end(), 0.0f) / group;
  }
  return means;
}

}  // namespace

std::vector<float> Mono(SampleView samples, int channels) { return GroupMeans(samples, channels); }

Match BestMatch(std::span<const float> pattern, std::span<const float> signal, int first, int last) {
  const double pattern_energy = Dot(pattern, pattern.data());
  Match best{first, -1};
  for (int lag = first; lag <= last; ++lag) {
    const auto window = signal.subspan(lag, pattern.size());
    const float correlation = Dot(pattern, window.data()) / std::sqrt(pattern_energy * Dot(window, window.data()) + 1);
    if (correlation > best.correlation) best = {lag, correlation};
  }
  return best;
}

// A rough search at a low rate, then an exact one around its result.
Match FindPeriod(std::span<const float> mono, int sample_rate) {
  constexpr int kRoughRate = 4000;
  constexpr int kShortest = kRoughRate / 400;
  constexpr int kLongest = kRoughRate / 1000 * kMaxPeriodMs;
  const int step = sample_rate / kRoughRate;
  const std::vector<float> rough = GroupMeans(mono, step);
  const int lag = BestMatch(std::span(rough).first(kLongest), rough, kShortest, kLongest).lag;
  return BestMatch(mono.first(kLongest * step), mono, (lag - 1) * step, std::min(lag + 1, kLongest) * step);
}

void CrossFade(SampleView from, std::span<int16_t> to, int channels) {
  const int steps = from.size() / channels + 1;
  for (size_t i = 0; i < from.size(); ++i) {
    const int step = i / channels + 1;
    to[i] = (from[i] * (steps - step) + to[i] * step) / steps;
  }
}

}  // namespace wavo::playout
