#include "rtc/wavo/playout/dsp/expand.h"

#include <algorithm>

namespace wavo::playout {
namespace {

constexpr int kHoldMs = 20;
constexpr int kFadeMs = 100;
constexpr int kSeamMs = 2;
constexpr int kBlendMs = 5;
constexpr float kNoisyCorrelation = 0.4f;
constexpr float kVoicedCorrelation = 0.8f;

}  // namespace

Expand::Expand(const Format& format, SampleView history) : format_(format), history_(history.begin(), history.end()) {
  // Backwards, since it is the end that has to be matched.
  std::vector<float> mono = Mono(history, format.channels);
  std::ranges::reverse(mono);
  const Match period = FindPeriod(mono, format.sample_rate);
  period_frames_ = period.lag;
  voicing_ = std::clamp((period.correlation - kNoisyCorrelation) / (kVoicedCorrelation - kNoisyCorrelation), 0.f, 1.f);
  period_.assign(history.end() - period.lag * format.channels, history.end());
}

float Expand::Gain() const {
  const float faded = static_cast<float>(position_ - format_.Frames(kHoldMs)) / format_.Frames(kFadeMs);
  return std::clamp(1 - faded, 0.f, 1.f);
}

// No two periods are quite alike. Each repeat starts shifted by the step that this would leave at its seam.
float Expand::Periodic(int channel) const {
  const int phase = position_ % period_frames_;
  const size_t last = history_.size() - format_.channels + channel;
  const int step = history_[last] - history_[last - period_.size()];
  const float shift = std::max(0.f, 1 - static_cast<float>(phase) / format_.Frames(kSeamMs));
  return period_[phase * format_.channels + channel] + shift * step;
}

float Expand::Mirrored(int channel) const {
  const int length = history_.size() / format_.channels;
  const int phase = position_ % (2 * length);
  const int frame = phase < length ? length - 1 - phase : phase - length;
  return history_[frame * format_.channels + channel];
}

Samples Expand::Generate(int frames) {
  Samples out;
  out.reserve(frames * format_.channels);
  for (const int end = position_ + frames; position_ < end; ++position_) {
    for (int channel = 0; channel < format_.channels; ++channel) {
      const float sample = Gain() * (voicing_ * Periodic(channel) + (1 - voicing_) * Mirrored(channel));
      out.push_back(std::clamp<float>(sample, INT16_MIN, INT16_MAX));
    }
  }
  return out;
}

Samples Expand::Merge(Samples decoded) {
  const int channels = format_.channels;
  const size_t blend = std::min(format_.SampleCount(kBlendMs), decoded.size());
  const int longest_wait = HasFadedOut() ? 0 : period_frames_;
  Samples out = Generate(longest_wait + blend / channels);
  const std::vector<float> start = Mono(SampleView(decoded).first(blend), channels);
  const size_t wait = BestMatch(start, Mono(out, channels), 0, longest_wait).lag * channels;

  CrossFade(SampleView(out).subspan(wait, blend), decoded, channels);
  out.resize(wait);
  out.insert(out.end(), decoded.begin(), decoded.end());
  return out;
}

}  // namespace wavo::playout
